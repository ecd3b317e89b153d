// Pointer moves through the XTest extension of the X server.
#pragma once

#include "core/engine/pointer_injector.h"

#include <memory>
#include <string>

namespace vel::platform {

class PointerInjectorX11 final : public PointerInjector {
public:
    // Checks once that the display (empty: $DISPLAY) opens and offers XTest.
    static std::unique_ptr<PointerInjectorX11> open(const std::string& displayName = {});

    // Each calling thread gets its own display connection, opened on its first move and closed
    // when the thread ends, so Xlib needs no locking.
    void moveRelative(int dx, int dy) override;

private:
    explicit PointerInjectorX11(std::string displayName);

    std::string m_displayName;
};

} // namespace vel::platform
