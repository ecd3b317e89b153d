// The program's icon, for its windows and its tray entry.
#pragma once

#include <QIcon>

#include <filesystem>

namespace vel {

// From the PNGs drawn at build time ("vel-tamsel-SIZE.png" in the data folder's "icons"): the
// window manager and the tray take pixmaps of fixed sizes, which PNGs give without rendering
// the SVG at start. A data folder without them (seeded by an older build) gets the SVG.
QIcon programIcon(const std::filesystem::path& dataFolder);

} // namespace vel
