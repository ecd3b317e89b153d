// The one place where the core reads and replaces data files (settings, macro, group list and
// skin files) on disk. Only regular files up to kDataFileSizeLimit are data files; a folder,
// FIFO, device or socket in their place is an error naming the path, found without blocking.
// A replacement is atomic and durable: a temporary file beside the target, fsync, rename,
// fsync of the folder, so a kill or a power cut leaves the old or the new file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vel {

// Far above any real data file (the largest, a full macro group, is under 100 KiB); a larger
// file is refused whole rather than read in part.
inline constexpr std::uintmax_t kDataFileSizeLimit = 4U * 1024U * 1024U;

enum class DataFileState {
    Missing,    // no file there (also a dangling link): reads as empty, a write creates it
    Regular,    // a regular file within the size limit
    NotRegular, // a folder, FIFO, device or socket
    TooLarge,
    Unreadable, // permissions, I/O errors
};

// What identifies one version of a file: a replaced file has another inode, a file changed in
// place another size or modification time.
struct DataFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const DataFileIdentity&, const DataFileIdentity&) = default;
};

struct DataFileStatus {
    DataFileState state = DataFileState::Missing;
    DataFileIdentity identity; // for Regular
    std::string error;         // for the error states: a message naming the path
};

struct DataFileContents {
    DataFileStatus status;
    std::string bytes; // Regular only
};

// Follows links. Never opens the file, so it never blocks.
DataFileStatus statDataFile(const std::filesystem::path& path);

// Opens without blocking (a FIFO has no writer to wait for), checks the opened file, then reads
// it whole. Anything but Regular comes back without bytes. Goes through the DataFileReader in
// use, the disk unless one was set.
DataFileContents readDataFile(const std::filesystem::path& path);

// The port every data file read of the process goes through. The disk serves it; a test puts a
// reader of its own in between to see which files an operation reads, and how often.
class DataFileReader {
public:
    virtual ~DataFileReader() = default;
    virtual DataFileContents read(const std::filesystem::path& path) = 0;
};

// Makes reader (null: the disk) the one readDataFile uses from now on, in every thread; returns
// the one used before. The reader must outlive its use.
DataFileReader* useDataFileReader(DataFileReader* reader);

// The disk's read, what readDataFile does without a reader.
DataFileContents readDataFileFromDisk(const std::filesystem::path& path);

// How many times this process has replaced the data file at path (the path as written, or the
// file a link there leads to). File times come from a coarse clock and a freed inode may be used
// again, so a file this process replaced can look unchanged: a reader that keeps a parse across
// reads takes a change of this count as a change of the file. It counts up once the new file
// is in place.
std::uint64_t dataFileReplacementCount(const std::filesystem::path& path);

// The identity of the file this process last put at path (the path as written, or the file a
// link there leads to), as it stood right after its rename into place; nothing when this
// process never replaced it, or could not tell its own file from another writer's then. A file
// found there with this identity is still this process's own write: a watcher of the file need
// not read back what its own process wrote. Another writer's replacement is a new inode, and a
// change in place gives another size or modification time.
std::optional<DataFileIdentity> ownReplacementIdentity(const std::filesystem::path& path);

// Replaces the file at path (the target of a link, when path is one) with bytes, keeping its
// permissions, or giving it `permissions` when set (a copy of a private file stays private, from
// its first byte). Refuses a target that exists and is not a regular file. Returns an empty
// string on success, else a message naming the path.
std::string replaceDataFile(const std::filesystem::path& path, std::string_view bytes,
                            std::optional<std::filesystem::perms> permissions = std::nullopt);

// Temporary files that a killed writer left in folder. Each is removed only when no writer
// holds the lock of its target, so a write in progress in another process is never disturbed.
void removeStaleTemporaries(const std::filesystem::path& folder);

// "<name>.tmp-XXXXXX" beside path's file: the pattern of the temporaries replaceDataFile makes.
bool isDataFileTemporary(const std::filesystem::path& file);

} // namespace vel
