#include "support/shipped_data.h"

namespace vel {

void copyShippedData(const std::filesystem::path& to, bool withIcons) {
    const std::filesystem::path from(VEL_DATA_BUILD_DIR);
    std::filesystem::copy_file(from / "config.ini", to / "config.ini");
    std::filesystem::copy(from / "skins", to / "skins", std::filesystem::copy_options::recursive);
    if (withIcons) {
        std::filesystem::copy(from / "icons", to / "icons",
                              std::filesystem::copy_options::recursive);
    }
}

} // namespace vel
