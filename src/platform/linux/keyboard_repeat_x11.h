// The two Xlib calls a keyboard grab needs on the display connection the toolkit already
// uses (passed as an opaque pointer, so callers need no X headers).
#pragma once

namespace vel::platform {

// A held key then repeats key presses without key releases in between. False when the
// server does not support it.
bool enableDetectableAutoRepeat(void* xlibDisplay) noexcept;

// Sends what is queued on the connection, so an ungrab reaches the server at once.
void flushDisplay(void* xlibDisplay) noexcept;

} // namespace vel::platform
