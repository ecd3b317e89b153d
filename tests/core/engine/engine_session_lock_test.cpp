/*
 * Exercises EngineSessionLock: how sessionFolder chooses between the folder named by
 * XDG_RUNTIME_DIR and a per-user fallback, and how the lock reports being unavailable, taken or
 * held by another holder. The two table tests give each row a fresh temporary base folder, shape
 * the candidate with the row's prepare step, then check either the chosen path or the wording of
 * the refusal. Ownership is compared with the user id passed to sessionFolder, so a foreign owner
 * is simulated by passing a different id.
 */
#include "platform/linux/engine_session_lock.h"

#include "../settings/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vel::platform {
namespace {

namespace fs = std::filesystem;
using Folder = EngineSessionLock::SessionFolder;

// Another user, for folders that are not ours: the rules compare owners, so no second account
// is needed.
uid_t otherUser() {
    return ::getuid() + 1;
}

TEST(EngineSessionLockTest, TheRuntimeFolderIsUsedOnlyWhenNoOneElseCanWriteThere) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        bool foreign;
        const char* why; // empty: taken
    };
    // Builds a prepare step that only changes the permission bits of the runtime folder the loop
    // has already created.
    const auto mode = [](mode_t bits) {
        return [bits](const fs::path& folder) { ::chmod(folder.c_str(), bits); };
    };
    const Row rows[] = {
        {"own, 0700", mode(0700), false, ""},
        {"own, 0755", mode(0755), false, ""},
        {"missing", [](const fs::path& folder) { fs::remove(folder); }, false, "cannot be used"},
        {"a file",
         [](const fs::path& folder) {
             fs::remove(folder);
             // The folder is replaced by a regular file of the same name, so the path exists but
             // is not a directory.
             std::ofstream(folder) << "x";
         },
         false, "is not a folder"},
        {"another user's", mode(0700), true, "belongs to another user"},
        {"group-writable", mode(0770), false, "may be written to by other users"},
        {"world-writable", mode(0777), false, "may be written to by other users"},
        {"read-only", mode(0500), false, "is not writable for you"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TempFolder base;
        const fs::path runtime = base.path() / "runtime";
        // Created before prepare runs, so every prepare step acts on an existing folder.
        fs::create_directory(runtime);
        row.prepare(runtime);
        // Foreign rows pass a uid that differs from the folder's real owner, which sessionFolder
        // must treat as another user's folder.
        const uid_t user = row.foreign ? otherUser() : ::getuid();
        const Folder folder =
            EngineSessionLock::sessionFolder(runtime.c_str(), base.path() / "fallback", user);
        // An empty reason marks the rows where the runtime folder itself is accepted.
        if (*row.why == '\0') {
            EXPECT_EQ(folder.path, runtime);
            EXPECT_EQ(folder.problem, "");
        } else {
            EXPECT_TRUE(folder.path.empty());
            // The problem names the path, the variable and the reason, for example ".../runtime
            // (XDG_RUNTIME_DIR) is not a folder".
            EXPECT_NE(folder.problem.find(runtime.string() + " (XDG_RUNTIME_DIR) " + row.why),
                      std::string::npos)
                << folder.problem;
            EXPECT_NE(folder.problem.find("set XDG_RUNTIME_DIR to a folder of yours"),
                      std::string::npos);
        }
        // Refused folders are never used as a stand-in for the fallback.
        EXPECT_FALSE(fs::exists(base.path() / "fallback"));
    }
}

TEST(EngineSessionLockTest, TheFallbackIsTakenOnlyAsAPrivateFolderOfTheUser) {
    struct Row {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        bool foreign;
        bool taken;
    };
    // Unlike the runtime table, the fallback does not exist yet, so this step creates it before
    // setting its bits.
    const auto folderWithMode = [](mode_t bits) {
        return [bits](const fs::path& path) {
            fs::create_directory(path);
            ::chmod(path.c_str(), bits);
        };
    };
    // The first row leaves the path absent: sessionFolder is expected to create it, and the check
    // below expects mode 0700.
    const Row rows[] = {
        {"not there yet: made", [](const fs::path&) {}, false, true},
        {"own, 0700", folderWithMode(0700), false, true},
        {"own, 0755", folderWithMode(0755), false, false},
        {"own, 0777", folderWithMode(0777), false, false},
        {"another user's, 0700", folderWithMode(0700), true, false},
        {"a link to a private folder",
         [](const fs::path& path) {
             // The link's target is itself private, yet the row expects refusal, so a link in
             // place of the fallback is not followed.
             const fs::path target = path.parent_path() / "elsewhere";
             fs::create_directory(target);
             ::chmod(target.c_str(), 0700);
             fs::create_directory_symlink(target, path);
         },
         false, false},
        {"a file", [](const fs::path& path) { std::ofstream(path) << "x"; }, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TempFolder base;
        const fs::path fallback = base.path() / "vel-tamsel-1000";
        row.prepare(fallback);
        const uid_t user = row.foreign ? otherUser() : ::getuid();
        // A null value and a relative path must both lead to the fallback, so each row is checked
        // under both.
        for (const char* runtime : {static_cast<const char*>(nullptr), "relative/runtime"}) {
            const Folder folder = EngineSessionLock::sessionFolder(runtime, fallback, user);
            if (row.taken) {
                EXPECT_EQ(folder.path, fallback);
                // lstat inspects the path itself, not what a link points to; masking with 07777
                // keeps the permission and special bits and drops the file type.
                struct stat info {};
                ASSERT_EQ(::lstat(fallback.c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, 0700u);
            } else {
                EXPECT_TRUE(folder.path.empty());
                EXPECT_NE(
                    folder.problem.find(fallback.string() + " is not a private folder of yours"),
                    std::string::npos)
                    << folder.problem;
            }
        }
    }
}

TEST(EngineSessionLockTest, NoLockWithoutAFolderOrWithAFolderInPlaceOfTheLockFile) {
    const TempFolder base;
    // An empty path with a problem text yields Unavailable, and the refusal wraps that text.
    const EngineSessionLock noFolder(Folder{{}, "why not"}, EngineHolder::Service);
    EXPECT_EQ(noFolder.state(), EngineSessionLock::State::Unavailable);
    EXPECT_EQ(noFolder.refusal(),
              "cannot take the engine lock, so the macro engine does not start: why not");

    // A directory under the lock file's name makes the lock Unavailable, with advice to remove it.
    fs::create_directory(base.path() / EngineSessionLock::kFileName);
    const EngineSessionLock folderInPlace(Folder{base.path(), {}}, EngineHolder::Window);
    EXPECT_EQ(folderInPlace.state(), EngineSessionLock::State::Unavailable);
    EXPECT_NE(folderInPlace.detail().find("is not a file"), std::string::npos);
    EXPECT_NE(folderInPlace.detail().find("remove it"), std::string::npos);
}

TEST(EngineSessionLockTest, ASecondHolderIsToldWhoHoldsTheLock) {
    const TempFolder base;
    // Both holders live in this process, so the second lock's detail names the window holder and
    // this process's own PID.
    const EngineSessionLock first(Folder{base.path(), {}}, EngineHolder::Window);
    ASSERT_EQ(first.state(), EngineSessionLock::State::Taken);
    const EngineSessionLock second(Folder{base.path(), {}}, EngineHolder::Service);
    EXPECT_EQ(second.state(), EngineSessionLock::State::HeldByOther);
    EXPECT_EQ(second.detail(), "the window (vel-tamsel, PID " + std::to_string(::getpid()) + ")");
}

} // namespace
} // namespace vel::platform
