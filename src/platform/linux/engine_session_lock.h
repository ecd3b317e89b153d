// One macro engine per user session: the window and vel-tamsel-ctl run/press each take this
// lock before they serve the mouse's buttons, so no button is served twice (two engines would
// play every macro twice). An flock on a file in the session's runtime folder: the kernel
// drops it when its holder ends, however it ends, so a crash leaves no stale lock.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vel::platform {

// Who holds the engine; written into the lock file so a second start can name it.
enum class EngineHolder { Window, Service, Press };

class EngineSessionLock {
public:
    enum class State {
        Taken, // this process holds the engine
        HeldByOther,
        Unavailable // no lock file could be made; the caller goes on without one
    };

    // Takes the lock in folder (the session's runtime folder) for holder.
    EngineSessionLock(const std::filesystem::path& folder, EngineHolder holder);
    ~EngineSessionLock();
    EngineSessionLock(const EngineSessionLock&) = delete;
    EngineSessionLock& operator=(const EngineSessionLock&) = delete;

    State state() const noexcept { return m_state; }
    // With HeldByOther: who holds it, e.g. "the window (vel-tamsel, PID 1234)". With
    // Unavailable: why there is no lock.
    const std::string& detail() const noexcept { return m_detail; }
    // The sentence a refused start prints.
    std::string refusal() const;

    // $XDG_RUNTIME_DIR; without it a private folder of the user under /tmp.
    static std::filesystem::path sessionFolder();
    static constexpr std::string_view kFileName = "vel-tamsel-engine.lock";

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
    std::string m_detail;

    void describeHolder();
};

std::string_view engineHolderName(EngineHolder holder);

} // namespace vel::platform
