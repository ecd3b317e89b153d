// The lock that serialises the read-modify-writes of one data file across threads and
// processes: an advisory flock on ".<name>.lock" beside the file, which lasts only as long as
// the lock is held. A thread that already holds
// the lock of a file takes it again without waiting (an operation made of helpers that each
// lock), and the lock is released when its last holder on that thread lets go.
#pragma once

#include <filesystem>

namespace vel {

class DataFileLock {
public:
    enum class Mode { Wait, TryOnly };

    explicit DataFileLock(const std::filesystem::path& dataFile, Mode mode = Mode::Wait);
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

    // False when the lock could not be taken (TryOnly and held elsewhere, or the lock file
    // cannot be made: a read-only folder). Writers go on without it then, as the lock guards
    // only against other writers.
    bool held() const noexcept { return m_held; }

    // ".<name>.lock" beside dataFile.
    static std::filesystem::path lockPathFor(const std::filesystem::path& dataFile);

private:
    std::filesystem::path m_lockPath;
    bool m_held = false;
};

} // namespace vel
