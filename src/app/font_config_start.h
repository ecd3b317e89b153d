// fontconfig's own start, begun before the application object exists.
#pragma once

#include <future>

namespace vel {

// Starts fontconfig (its configuration and the font cache files it reads) on a worker thread:
// it needs no display, so it runs while Qt connects to the display, and the font list the
// window reads later finds it done. The future is ready once fontconfig has started; an empty
// future when no thread could be had (the font list then starts fontconfig itself).
std::future<void> startFontConfig() noexcept;

} // namespace vel
