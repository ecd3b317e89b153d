// One macro engine per user session: the window and vel-tamsel-ctl run/press each take this
// lock before they serve the mouse's buttons, so no button is served twice (two engines would
// play every macro twice). An flock on a file in the session's runtime folder: the kernel
// drops it when its holder ends, however it ends, so a crash leaves no stale lock. Without the
// lock no engine runs: a guard that could be switched off by a missing folder, or by another
// user's folder in /tmp, would let two engines play every macro twice.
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
        Unavailable // no lock could be taken; the caller does not run the engine
    };

    // Where the lock file lies, or (path empty) why there is no safe place for it.
    struct SessionFolder {
        std::filesystem::path path;
        std::string problem;
    };

    // Takes the lock in folder.path; without a path the lock is Unavailable for folder.problem.
    EngineSessionLock(const SessionFolder& folder, EngineHolder holder);
    ~EngineSessionLock();
    EngineSessionLock(const EngineSessionLock&) = delete;
    EngineSessionLock& operator=(const EngineSessionLock&) = delete;

    State state() const noexcept { return m_state; }
    // With HeldByOther: who holds it, e.g. "the window (vel-tamsel, PID 1234)". With
    // Unavailable: why there is no lock and what the user can do about it.
    const std::string& detail() const noexcept { return m_detail; }
    // The sentence a refused start prints, for either state.
    std::string refusal() const;

    // $XDG_RUNTIME_DIR; without it /tmp/vel-tamsel-UID.
    static SessionFolder sessionFolder();
    // The rules behind sessionFolder(): runtime (null or relative: not set) must be a folder
    // owned by user that no one else may write to; the fallback is made if missing and taken
    // only as a real folder (no link) owned by user with mode 0700, as someone else may have
    // made it first.
    static SessionFolder sessionFolder(const char* runtime, const std::filesystem::path& fallback,
                                       uid_t user);
    static constexpr std::string_view kFileName = "vel-tamsel-engine.lock";

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
    std::string m_detail;

    void describeHolder();
};

std::string_view engineHolderName(EngineHolder holder);

} // namespace vel::platform
