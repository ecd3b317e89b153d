/*
 * Finds a usable session folder, then takes an exclusive, non-blocking flock on a lock file in it
 * and writes the holder's PID and kind into the file, so that a refused second start can name the
 * holder. sessionFolder() checks $XDG_RUNTIME_DIR or makes a private fallback in /tmp. The
 * constructor opens and locks the file, describeHolder() reads a rival's line, and refusal() turns
 * the state and detail into the sentence that is printed. The descriptor stays open for the
 * object's life, because closing it would drop the lock.
 */
#include "platform/linux/engine_session_lock.h"

#include "platform/linux/errno_text.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vel::platform {

namespace {

constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateFolder = 0700;
// The holder writes its name right after taking the lock; a start in between waits this long.
constexpr int kHolderReadTries = 50;
// With 50 tries of 10 ms each, describeHolder waits at most about half a second for a name.
constexpr auto kHolderReadPause = std::chrono::milliseconds(10);
// Appended to every refusal of a runtime or fallback folder.
constexpr std::string_view kRuntimeFix =
    "set XDG_RUNTIME_DIR to a folder of yours that only you can write to (mode 0700), "
    "then start again";

// Used both when open fails with EISDIR and when fstat finds something that is not a regular file,
// such as a FIFO.
std::string notALockFile(const std::filesystem::path& file) {
    return file.string() + " is not a file (a folder or other object is in the place of the " +
           "engine's lock file); remove it, then start again";
}

// The words written into the lock file; describeHolder() maps them back, and any token it does not
// know reads as the service.
std::string_view holderToken(EngineHolder holder) {
    switch (holder) {
    case EngineHolder::Window:
        return "window";
    case EngineHolder::Service:
        return "service";
    case EngineHolder::Press:
        return "press";
    }
    return "service";
}

// pread from an explicit offset leaves the descriptor's file offset alone; it stops at end of file
// or at an error, so a failed read yields whatever was read so far, possibly nothing.
std::string readAll(int fd) {
    std::string text;
    std::array<char, 128> buffer{};
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (got <= 0) {
            return text;
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
        offset += got;
    }
}

} // namespace

// Each name is left open for the caller to close: describeHolder() appends ", PID 1234)" to the
// window's and the service's and "PID 1234)" to press's, giving e.g. "vel-tamsel-ctl press (PID
// 1234)".
std::string_view engineHolderName(EngineHolder holder) {
    switch (holder) {
    case EngineHolder::Window:
        return "the window (vel-tamsel";
    case EngineHolder::Service:
        return "the service (vel-tamsel-ctl run";
    case EngineHolder::Press:
        return "vel-tamsel-ctl press (";
    }
    return "";
}

EngineSessionLock::SessionFolder EngineSessionLock::sessionFolder() {
    // Read before any worker thread starts.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR"); // NOLINT(concurrency-mt-unsafe)
    // The fallback is per user and named by UID, e.g. /tmp/vel-tamsel-1000 for UID 1000.
    return sessionFolder(runtime, "/tmp/vel-tamsel-" + std::to_string(::getuid()), ::getuid());
}

EngineSessionLock::SessionFolder
EngineSessionLock::sessionFolder(const char* runtime, const std::filesystem::path& fallback,
                                 uid_t user) {
    // An empty or relative runtime value counts as unset and falls through to the fallback.
    if (runtime != nullptr && *runtime == '/') {
        const std::filesystem::path folder = runtime;
        const auto refuse = [&](const std::string& why) {
            return SessionFolder{{},
                                 "the session's runtime folder " + folder.string() +
                                     " (XDG_RUNTIME_DIR) " + why + "; " + std::string(kRuntimeFix)};
        };
        struct stat info {};
        // stat follows links, so a runtime path that is a link is judged by the folder it points
        // to.
        if (::stat(folder.c_str(), &info) != 0) {
            return refuse("cannot be used: " + errnoText(errno));
        }
        if (!S_ISDIR(info.st_mode)) {
            return refuse("is not a folder");
        }
        if (info.st_uid != user) {
            return refuse("belongs to another user");
        }
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
            return refuse("may be written to by other users");
        }
        // Both write and search permission are needed to create the lock file inside it.
        if ((info.st_mode & (S_IWUSR | S_IXUSR)) != (S_IWUSR | S_IXUSR)) {
            return refuse("is not writable for you");
        }
        return {folder, {}};
    }
    // Anyone may make this name first in /tmp, so only a folder exactly as we would have made it
    // is taken; lstat, as a link could point anywhere.
    if (::mkdir(fallback.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
        // errno is saved before the message strings are built, since library calls may change it.
        const int cause = errno;
        return {{},
                "the folder " + fallback.string() + " for the lock cannot be made: " +
                    errnoText(cause) + "; " + std::string(kRuntimeFix)};
    }
    struct stat info {};
    // EEXIST above lets an existing name through only to be judged here; masked with 07777, the
    // mode must be exactly 0700, so set-id or sticky bits also refuse it.
    if (::lstat(fallback.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != user ||
        (info.st_mode & 07777) != kPrivateFolder) {
        return {{},
                fallback.string() +
                    " is not a private folder of yours (a folder, not a link, that you own, with "
                    "mode 0700); another user may have made it: remove it, or " +
                    std::string(kRuntimeFix)};
    }
    return {fallback, {}};
}

// Every early return leaves m_state Unavailable, except a lock held elsewhere, which sets
// HeldByOther.
EngineSessionLock::EngineSessionLock(const SessionFolder& folder, EngineHolder holder) {
    if (folder.path.empty()) {
        m_detail = folder.problem;
        return;
    }
    const std::filesystem::path file = folder.path / kFileName;
    // Without blocking: a FIFO in the lock file's place must not hold the start up.
    m_fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, kPrivateFile);
    // O_NOFOLLOW makes a link in the file's place fail here with the generic message; opening a
    // folder read-write gives EISDIR.
    if (m_fd < 0) {
        const int cause = errno;
        m_detail = cause == EISDIR ? notALockFile(file)
                                   : file.string() + ": " + errnoText(cause) +
                                         "; check that you may write to " + folder.path.string();
        return;
    }
    struct stat info {};
    // open may have found an existing name; a FIFO or device opened without blocking is refused
    // here.
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_detail = notALockFile(file);
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    int locked = 0;
    // LOCK_NB returns at once instead of waiting for the holder; only an interrupted call is
    // retried.
    do {
        locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno == EWOULDBLOCK) {
            m_state = State::HeldByOther;
            // The holder's line is read through this still-open descriptor, before it is closed
            // below.
            describeHolder();
        } else {
            m_detail = file.string() + ": " + errnoText(errno);
        }
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // The lock is held from here on even if the line below cannot be written; a rival then reports
    // "another program".
    m_state = State::Taken;
    const std::string line =
        std::to_string(::getpid()) + " " + std::string(holderToken(holder)) + "\n";
    // Truncating first leaves no tail of a longer earlier line, such as a previous PID with more
    // digits.
    if (::ftruncate(m_fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(m_fd, line.data(), line.size(), 0);
    }
}

// Emptying the file on a clean end means a later rival reads no stale PID; after a crash the old
// line remains, but the kernel still drops the lock.
EngineSessionLock::~EngineSessionLock() {
    if (m_fd >= 0) {
        // The file stays: removing it could let a third start lock a new file beside a second
        // one that still waits on the old.
        ::ftruncate(m_fd, 0);
        ::close(m_fd);
    }
}

void EngineSessionLock::describeHolder() {
    long pid = 0;
    std::string token;
    // An empty file leaves pid at 0, as when the holder has locked but not yet written, so the
    // file is read again after a pause.
    for (int tries = 0; tries < kHolderReadTries && pid <= 0; ++tries) {
        std::istringstream words(readAll(m_fd));
        words >> pid >> token;
        if (pid <= 0) {
            std::this_thread::sleep_for(kHolderReadPause);
        }
    }
    if (pid <= 0) {
        m_detail = "another program";
        return;
    }
    const std::string id = "PID " + std::to_string(pid);
    // A token other than window or press, including none at all, names the service.
    if (token == "window") {
        m_detail = std::string(engineHolderName(EngineHolder::Window)) + ", " + id + ")";
    } else if (token == "press") {
        m_detail = std::string(engineHolderName(EngineHolder::Press)) + id + ")";
    } else {
        m_detail = std::string(engineHolderName(EngineHolder::Service)) + ", " + id + ")";
    }
}

// Any state other than Unavailable gets the second sentence, with detail naming the holder.
std::string EngineSessionLock::refusal() const {
    if (m_state == State::Unavailable) {
        return "cannot take the engine lock, so the macro engine does not start: " + m_detail;
    }
    return "the macro engine already runs in this session in " + m_detail +
           "; end it first, or two engines would play every macro twice";
}

} // namespace vel::platform
