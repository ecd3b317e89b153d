#include "core/settings/data_file.h"

#include "core/settings/data_file_lock.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vel {

namespace {

constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr std::string_view kLockPrefix = ".";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::size_t kTemporarySuffixLength = 6;
constexpr int kTemporaryAttempts = 100;
constexpr std::size_t kReadChunk = 64U * 1024U;

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

constexpr std::uintmax_t kMiB = 1024U * 1024U;
static_assert(kDataFileSizeLimit % kMiB == 0, "the refusal names the limit in whole MiB");
std::string tooLargeText() {
    return "is larger than " + std::to_string(kDataFileSizeLimit / kMiB) + " MiB and is not read";
}

std::string describe(const std::filesystem::path& path, std::string_view what) {
    std::string message = path.string();
    message += ' ';
    message += what;
    return message;
}

std::int64_t nanoseconds(const timespec& time) {
    constexpr std::int64_t kPerSecond = 1'000'000'000;
    return static_cast<std::int64_t>(time.tv_sec) * kPerSecond + time.tv_nsec;
}

// The status of an opened or stat'ed file.
DataFileStatus classify(const std::filesystem::path& path, const struct stat& info) {
    DataFileStatus status;
    if (S_ISDIR(info.st_mode)) {
        status.state = DataFileState::NotRegular;
        status.error = describe(path, "is a folder, not a file");
        return status;
    }
    if (!S_ISREG(info.st_mode)) {
        status.state = DataFileState::NotRegular;
        status.error = describe(path, "is not a regular file");
        return status;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kDataFileSizeLimit) {
        status.state = DataFileState::TooLarge;
        status.error = describe(path, tooLargeText());
        return status;
    }
    status.state = DataFileState::Regular;
    status.identity = DataFileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                       static_cast<std::uint64_t>(info.st_ino), size,
                                       nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
    return status;
}

DataFileStatus failure(const std::filesystem::path& path, int error) {
    DataFileStatus status;
    if (error == ENOENT || error == ENOTDIR) {
        return status; // Missing
    }
    status.state = DataFileState::Unreadable;
    status.error = describe(path, "cannot be read: " + errnoText(error));
    return status;
}

class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const noexcept { return m_fd; }
    // Closes now and reports whether the close (the last chance for a write error) worked.
    bool close() noexcept {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string temporarySuffix() {
    static constexpr std::string_view kAlphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string suffix;
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) {
        suffix.push_back(kAlphabet[pick(generator)]);
    }
    return suffix;
}

// Creates a new file beside target as mkstemp does (exclusive create under a random name),
// but with the mode the umask allows, so a new data file gets the usual permissions.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        temporary = target;
        temporary += std::string(kTemporaryMarker) + temporarySuffix();
        const int fd =
            openRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

void syncFolder(const std::filesystem::path& folder) {
    const Descriptor dir(
        openRetrying(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

bool isLegacyTemporary(std::string_view name) {
    // "<name>.tmp<digits>-<digits>", left by writers of earlier versions.
    const auto marker = name.rfind(".tmp");
    if (marker == std::string_view::npos) {
        return false;
    }
    const auto rest = name.substr(marker + 4);
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) {
        return false;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) {
            return false;
        }
    }
    return true;
}

std::filesystem::path targetOfTemporary(const std::filesystem::path& file) {
    const auto name = file.filename().string();
    const auto marker = name.rfind(".tmp");
    return file.parent_path() / name.substr(0, marker);
}

} // namespace

DataFileStatus statDataFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return failure(path, errno);
    }
    return classify(path, info);
}

namespace {

std::atomic<DataFileReader*> g_reader{nullptr};

// The replacements this process made, by path; every data file there is has one entry at most.
struct Replacements {
    struct Made {
        std::uint64_t count = 0;
        std::optional<DataFileIdentity> identity; // of the last one, once in place
    };
    std::mutex mutex;
    std::map<std::filesystem::path, Made> made;
};

Replacements& replacements() {
    static Replacements all;
    return all;
}

void countReplacement(const std::filesystem::path& path, const std::filesystem::path& target,
                      const std::optional<DataFileIdentity>& identity) {
    auto& all = replacements();
    const std::lock_guard lock(all.mutex);
    for (const auto* const key : {&path, &target}) {
        auto& made = all.made[key->lexically_normal()];
        ++made.count;
        made.identity = identity;
        if (target == path) {
            break;
        }
    }
}

} // namespace

DataFileContents readDataFile(const std::filesystem::path& path) {
    DataFileReader* reader = g_reader.load(std::memory_order_acquire);
    return reader != nullptr ? reader->read(path) : readDataFileFromDisk(path);
}

DataFileReader* useDataFileReader(DataFileReader* reader) {
    return g_reader.exchange(reader, std::memory_order_acq_rel);
}

std::uint64_t dataFileReplacementCount(const std::filesystem::path& path) {
    auto& all = replacements();
    const std::lock_guard lock(all.mutex);
    const auto it = all.made.find(path.lexically_normal());
    return it == all.made.end() ? 0 : it->second.count;
}

std::optional<DataFileIdentity> ownReplacementIdentity(const std::filesystem::path& path) {
    auto& all = replacements();
    const std::lock_guard lock(all.mutex);
    const auto it = all.made.find(path.lexically_normal());
    return it == all.made.end() ? std::nullopt : it->second.identity;
}

DataFileContents readDataFileFromDisk(const std::filesystem::path& path) {
    DataFileContents contents;
    const Descriptor fd(openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // A socket cannot be opened at all; say what it is rather than why the open failed.
        const int cause = errno;
        const auto status = statDataFile(path);
        contents.status = status.state == DataFileState::NotRegular ? status : failure(path, cause);
        return contents;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        contents.status = failure(path, errno);
        return contents;
    }
    contents.status = classify(path, info);
    if (contents.status.state != DataFileState::Regular) {
        return contents;
    }
    // Read to the end, not to the size seen: a file that grows meanwhile past the limit is
    // refused, never cut.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    // Not zeroed: read() fills what is used. Zeroing cleared (and faulted in) 64 KiB of stack
    // for every file read, some 65 thousand instructions a file of a few KiB.
    std::array<char, kReadChunk> buffer; // NOLINT(cppcoreguidelines-pro-type-member-init)
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            contents.status = failure(path, errno);
            return contents;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
        if (bytes.size() > kDataFileSizeLimit) {
            contents.status.state = DataFileState::TooLarge;
            contents.status.error = describe(path, tooLargeText());
            return contents;
        }
    }
    contents.bytes = std::move(bytes);
    return contents;
}

namespace {

// The identity of the file just renamed to target, where written is its own fstat from before
// the rename: the rename changes its change time, so it is looked at again in its place, and
// taken only when that is still the inode written, unchanged since (another writer's file, or
// a change in place between the rename and this look, is not this process's write).
std::optional<DataFileIdentity> placedIdentity(const std::filesystem::path& target,
                                               const struct stat& written) {
    struct stat placed {};
    if (::stat(target.c_str(), &placed) != 0 || placed.st_dev != written.st_dev ||
        placed.st_ino != written.st_ino || placed.st_size != written.st_size ||
        nanoseconds(placed.st_mtim) != nanoseconds(written.st_mtim)) {
        return std::nullopt;
    }
    const auto status = classify(target, placed);
    return status.state == DataFileState::Regular ? std::optional(status.identity) : std::nullopt;
}

} // namespace

std::string replaceDataFile(const std::filesystem::path& path, std::string_view bytes,
                            std::optional<std::filesystem::perms> permissions) {
    // A data file that is a link to elsewhere is replaced where it really lies.
    std::error_code error;
    auto target = path;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        target = std::filesystem::weakly_canonical(path, error);
        if (error) {
            return describe(path, "cannot be written: " + error.message());
        }
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) {
        return classify(path, old).error;
    }

    std::filesystem::path temporary;
    Descriptor fd(createTemporary(target, temporary));
    if (fd.get() < 0) {
        return describe(path, "cannot be written: " + errnoText(errno));
    }
    const auto fail = [&](int cause) {
        fd.close();
        ::unlink(temporary.c_str());
        return describe(path, "cannot be written: " + errnoText(cause));
    };
    // A replaced file keeps its permissions.
    if (permissions) {
        const auto bits = static_cast<mode_t>(*permissions & std::filesystem::perms::mask);
        if (::fchmod(fd.get(), bits) != 0) {
            return fail(errno);
        }
    } else if (existed && ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
        return fail(errno);
    }
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        return fail(errno);
    }
    struct stat written {};
    const bool writtenKnown = ::fstat(fd.get(), &written) == 0;
    if (!fd.close()) {
        const int cause = errno;
        ::unlink(temporary.c_str());
        return describe(path, "cannot be written: " + errnoText(cause));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int cause = errno;
        ::unlink(temporary.c_str());
        return describe(path, "cannot be written: " + errnoText(cause));
    }
    countReplacement(path, target, writtenKnown ? placedIdentity(target, written) : std::nullopt);
    syncFolder(target.parent_path());
    return {};
}

bool isDataFileTemporary(const std::filesystem::path& file) {
    const auto name = file.filename().string();
    const auto marker = name.rfind(kTemporaryMarker);
    if (marker != std::string::npos && marker > 0 &&
        name.size() == marker + kTemporaryMarker.size() + kTemporarySuffixLength) {
        return true;
    }
    return isLegacyTemporary(name) && name.rfind(".tmp") > 0;
}

void removeStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> temporaries;
    std::vector<std::filesystem::path> lockedFiles;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) {
            continue;
        }
        const auto name = it->path().filename().string();
        if (isDataFileTemporary(it->path())) {
            temporaries.push_back(it->path());
        } else if (name.size() > kLockPrefix.size() + kLockSuffix.size() &&
                   name.starts_with(kLockPrefix) && name.ends_with(kLockSuffix)) {
            lockedFiles.push_back(
                folder / name.substr(kLockPrefix.size(),
                                     name.size() - kLockPrefix.size() - kLockSuffix.size()));
        }
    }
    for (const auto& temporary : temporaries) {
        // A writer holds its target's lock for as long as its temporary exists.
        const DataFileLock lock(targetOfTemporary(temporary), DataFileLock::Mode::TryOnly);
        if (lock.held()) {
            std::filesystem::remove(temporary, error);
        }
    }
    // A lock file left by a killed writer goes when its lock is let go again.
    for (const auto& file : lockedFiles) {
        const DataFileLock lock(file, DataFileLock::Mode::TryOnly);
    }
}

} // namespace vel
