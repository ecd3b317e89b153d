// Which entries of a page's skin layout are controls, something a click acts on. Headings,
// labels, shown values, the hint strip and pictures are entries too, for their places and
// captions, but the pointer over them lights nothing and a press on them is a press on the
// window's background.
#pragma once

#include <cstdint>

namespace vel {

enum class PageLayout { Main, Advanced, Macro, Lighting };

// False for kNoHit and every entry that is not a control.
bool isControlEntry(PageLayout layout, std::int32_t entry) noexcept;

// The entry itself when it is a control, else kNoHit.
std::int32_t controlOrNoHit(PageLayout layout, std::int32_t entry) noexcept;

} // namespace vel
