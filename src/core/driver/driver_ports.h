// What a Driver is given from outside the core for one run: the mouse, the desktop's pointer
// settings, the pointer and program ports of the engine, the pause of the report sequences and
// the set-up of the worker threads. The window and vel-tamsel-ctl get them from the platform.
#pragma once

#include <functional>

namespace vel {

class EngineClock;
class HidTransport;
class PointerInjector;
class ProgramLauncher;
class Sleeper;
class SystemPointerSettings;

struct DriverPorts {
    HidTransport& transport;
    SystemPointerSettings& pointerSettings;
    // Null: the engine moves no pointer and starts no program.
    PointerInjector* pointer = nullptr;
    ProgramLauncher* launcher = nullptr;
    // Runs first on each worker thread; the platform raises the thread's priority there.
    std::function<void()> prepareWorkerThread;
    // Null: the pauses of the report sequences are real sleeps.
    Sleeper* sleeper = nullptr;
    // Null: the engine's workers run on the steady clock.
    EngineClock* engineClock = nullptr;
};

} // namespace vel
