/*
 * Copies each entry's rectangle, in entry order, into a list of its own.
 */
#include "core/skin/skin_layout.h"

namespace vel {

std::vector<SkinRect> SkinLayout::rects() const {
    std::vector<SkinRect> out;
    out.reserve(entries.size());
    for (const auto& e : entries) {
        out.push_back(e.rect);
    }
    return out;
}

} // namespace vel
