#include "core/settings/data_file_lock.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vel {

namespace {

// Who in this process holds which lock file. flock alone would also keep two threads apart,
// but it cannot tell that a thread asks again for a lock it already has.
struct Holder {
    std::thread::id owner;
    int depth = 0;
    int fd = -1;
};

struct Registry {
    std::mutex mutex;
    std::condition_variable released;
    std::map<std::filesystem::path, Holder> holders;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

int openLockFile(const std::filesystem::path& lockPath) {
    int fd = -1;
    do {
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool lockFile(int fd, bool wait) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool sameFile(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The holder removes the lock file before it lets go, so no lock files stay behind. A waiter
// may therefore get the lock of a file that is no longer there; it then tries again with the
// file now at that path. Returns the descriptor holding the lock, -1 when there is none.
int takeLock(const std::filesystem::path& lockPath, bool wait, bool& noLockFile) {
    noLockFile = false;
    for (;;) {
        const int fd = openLockFile(lockPath);
        if (fd < 0) {
            noLockFile = true;
            return -1;
        }
        if (!lockFile(fd, wait)) {
            ::close(fd);
            return -1;
        }
        if (sameFile(fd, lockPath)) {
            return fd;
        }
        ::close(fd);
    }
}

} // namespace

std::filesystem::path DataFileLock::lockPathFor(const std::filesystem::path& dataFile) {
    std::error_code error;
    auto real =
        std::filesystem::weakly_canonical(std::filesystem::absolute(dataFile, error), error);
    if (error || real.empty()) {
        real = dataFile.lexically_normal();
    }
    auto name = std::filesystem::path(".");
    name += real.filename();
    name += ".lock";
    return real.parent_path() / name;
}

DataFileLock::DataFileLock(const std::filesystem::path& dataFile, Mode mode)
    : m_lockPath(lockPathFor(dataFile)) {
    Registry& reg = registry();
    const auto self = std::this_thread::get_id();
    std::unique_lock guard(reg.mutex);
    for (;;) {
        const auto it = reg.holders.find(m_lockPath);
        if (it == reg.holders.end()) {
            break;
        }
        if (it->second.owner == self) {
            ++it->second.depth;
            m_held = true;
            return;
        }
        if (mode == Mode::TryOnly) {
            return;
        }
        reg.released.wait(guard);
    }
    // Reserved for this thread before the file lock is taken, so other threads of this
    // process wait on the registry while this one waits on other processes.
    reg.holders[m_lockPath] = Holder{self, 1, -1};
    guard.unlock();

    bool noLockFile = false;
    const int fd = takeLock(m_lockPath, mode == Mode::Wait, noLockFile);
    // A folder where no lock file can be made (read-only) still serialises this process.
    const bool locked = fd >= 0 || (noLockFile && mode == Mode::Wait);

    guard.lock();
    if (!locked) {
        reg.holders.erase(m_lockPath);
        reg.released.notify_all();
        return;
    }
    reg.holders[m_lockPath].fd = fd;
    m_held = true;
}

DataFileLock::~DataFileLock() {
    if (!m_held) {
        return;
    }
    Registry& reg = registry();
    const std::lock_guard guard(reg.mutex);
    const auto it = reg.holders.find(m_lockPath);
    if (it == reg.holders.end() || --it->second.depth > 0) {
        return;
    }
    if (it->second.fd >= 0) {
        ::unlink(m_lockPath.c_str());
        ::close(it->second.fd); // releases the flock
    }
    reg.holders.erase(it);
    reg.released.notify_all();
}

} // namespace vel
