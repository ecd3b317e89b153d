// Waiting goes through this seam so that tests of timed sequences run without waiting.
#pragma once

#include <chrono>

namespace vel {

class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

// Sleeps for real on the calling thread.
class SystemSleeper final : public Sleeper {
public:
    void sleepFor(std::chrono::milliseconds duration) override;
};

} // namespace vel
