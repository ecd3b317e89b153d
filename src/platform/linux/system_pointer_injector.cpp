#include "platform/linux/system_pointer_injector.h"

#include "platform/linux/pointer_injector_uinput.h"
#include "platform/linux/pointer_injector_x11.h"

#include <cstdlib>
#include <string_view>

namespace vel::platform {

namespace {

bool environmentSays(const char* name, std::string_view value) {
    const char* text = std::getenv(name);
    return text != nullptr && value == text;
}

} // namespace

std::unique_ptr<PointerInjector> openSystemPointerInjector() {
    const bool hasDisplay = std::getenv("DISPLAY") != nullptr;
    // Under Wayland, XTest moves the pointer only over X clients; a uinput device moves it
    // everywhere.
    const bool wayland = environmentSays("XDG_SESSION_TYPE", "wayland");
    if (hasDisplay && !wayland) {
        if (auto x11 = PointerInjectorX11::open()) {
            return x11;
        }
    }
    if (auto uinput = PointerInjectorUinput::open()) {
        return uinput;
    }
    if (hasDisplay) {
        if (auto x11 = PointerInjectorX11::open()) {
            return x11;
        }
    }
    return std::make_unique<NullPointerInjector>();
}

} // namespace vel::platform
