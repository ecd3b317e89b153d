#include "app/font_config_start.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace vel {

std::future<void> startFontConfig() noexcept {
    try {
        // FcInit returns at once once fontconfig has started: Qt's own call then costs nothing.
        return std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error&) {
        return {};
    }
}

} // namespace vel
