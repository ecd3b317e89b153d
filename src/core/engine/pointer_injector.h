// Relative pointer moves made by the host: the move steps of a macro. The mouse injects keys and
// buttons itself, but pointer moves come from the host's input system.
#pragma once

namespace vel {

class PointerInjector {
public:
    virtual ~PointerInjector() = default;

    // Positive dx moves right, positive dy moves down. Failures are dropped.
    virtual void moveRelative(int dx, int dy) = 0;
};

// Where the host cannot inject (no display, no uinput), moves are dropped.
class NullPointerInjector final : public PointerInjector {
public:
    void moveRelative(int /*dx*/, int /*dy*/) override {}
};

} // namespace vel
