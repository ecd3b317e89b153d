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
constexpr auto kHolderReadPause = std::chrono::milliseconds(10);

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

std::filesystem::path EngineSessionLock::sessionFolder() {
    // Read before any worker thread starts.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR"); // NOLINT(concurrency-mt-unsafe)
    if (runtime != nullptr && *runtime == '/') {
        return runtime;
    }
    // A folder of our own, never one someone else made for us.
    std::filesystem::path folder = "/tmp/vel-tamsel-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), kPrivateFolder);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        return {};
    }
    return folder;
}

EngineSessionLock::EngineSessionLock(const std::filesystem::path& folder, EngineHolder holder) {
    if (folder.empty()) {
        m_detail = "no private runtime folder for the session";
        return;
    }
    const std::filesystem::path file = folder / kFileName;
    m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFile);
    if (m_fd < 0) {
        m_detail = file.string() + ": " + errnoText(errno);
        return;
    }
    int locked = 0;
    do {
        locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno == EWOULDBLOCK) {
            m_state = State::HeldByOther;
            describeHolder();
        } else {
            m_detail = file.string() + ": " + errnoText(errno);
        }
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_state = State::Taken;
    const std::string line =
        std::to_string(::getpid()) + " " + std::string(holderToken(holder)) + "\n";
    if (::ftruncate(m_fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(m_fd, line.data(), line.size(), 0);
    }
}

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
    if (token == "window") {
        m_detail = std::string(engineHolderName(EngineHolder::Window)) + ", " + id + ")";
    } else if (token == "press") {
        m_detail = std::string(engineHolderName(EngineHolder::Press)) + id + ")";
    } else {
        m_detail = std::string(engineHolderName(EngineHolder::Service)) + ", " + id + ")";
    }
}

std::string EngineSessionLock::refusal() const {
    return "the macro engine already runs in this session in " + m_detail +
           "; end it first, or two engines would play every macro twice";
}

} // namespace vel::platform
