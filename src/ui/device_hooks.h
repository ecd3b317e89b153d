// What the window asks of the device side, the engine and the macro core: start the workers,
// find the mouse, apply, end, and the state of recording and of the current macro. The program
// fills these with the core's operations; tests with recorders.
#pragma once

#include <cstdint>
#include <functional>

namespace vel {

struct DeviceHooks {
    std::function<void()> startWorkers;
    // Macro groups, the current group's macros and the built-in macros.
    std::function<void()> loadMacros;
    // True when the mouse was found and opened.
    std::function<bool()> discoverDevice;
    std::function<void()> applySettings;
    // Every profile back to the factory values and applied, as one change of the settings
    // file; without it the window resets the profiles and applies through applySettings.
    std::function<void()> restoreFactorySettings;
    // The device half of the exit sequence: the close report when there is a write handle,
    // the desktop pointer speed back to 10, the workers stopped.
    std::function<void()> exitSequence;
    // The lighting mode last sent to the mouse.
    std::function<std::int32_t()> appliedLightingMode;
    // True while a macro is being recorded.
    std::function<bool()> recording;
    // Play mode byte of the macro the macro page works on.
    std::function<int()> currentMacroMode;
};

} // namespace vel
