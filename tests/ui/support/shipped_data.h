// The data folder as the build ships it, copied for one test so the test writes nothing into
// the build; and the points a test clicks at.
#pragma once

#include "core/skin/skin_rect.h"

#include <QPoint>

#include <filesystem>

namespace vel {

// config.ini and the skins (and the icons when asked) of the built data folder into `to`,
// which must exist. Throws on a failed copy: a test cannot go on without its data.
void copyShippedData(const std::filesystem::path& to, bool withIcons = false);

inline QPoint centre(const SkinRect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

} // namespace vel
