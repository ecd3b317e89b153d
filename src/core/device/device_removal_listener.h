// Who is told that the mouse went away, so the program can end. The Driver's front end is
// one (DriverListener); the device layer needs nothing else of it.
#pragma once

namespace vel {

class DeviceRemovalListener {
public:
    virtual ~DeviceRemovalListener() = default;

    // The mouse was unplugged: the front end runs the exit sequence.
    virtual void deviceRemoved() {}
};

} // namespace vel
