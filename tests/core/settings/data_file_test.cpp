/*
 * Checks the data-file layer under the settings code: how a read classifies whatever lies at a
 * path, how IniTransaction holds writes until one file replacement at commit, how a read notices a
 * file changed in place, how stale temporaries are swept, and how writers in other processes, or a
 * killed writer, leave the file whole. Tests build files byte for byte with writeBytes, compare
 * the disk with bytesOf and list folders with namesIn, each in the fresh TempFolder of the
 * DataFileTest fixture. Forked children report only through their exit codes, which the parent
 * collects with waitpid.
 */
#include "core/settings/data_file.h"
#include "core/settings/data_file_lock.h"
#include "core/settings/ini_file.h"
#include "core/settings/ini_transaction.h"
#include "core/settings/settings_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <random>
#include <thread>
#include <tuple>

namespace vel {
namespace {

// Raw bytes, so comparisons see line endings, BOMs and non-UTF-8 bytes exactly as stored.
std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary and truncating, so the file holds exactly these bytes with no newline translation.
void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sorted, so the expected lists don't depend on directory iteration order.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets its own TempFolder; file() only builds a path inside it and creates nothing.
class DataFileTest : public ::testing::Test {
protected:
    std::filesystem::path file(const char* name) const { return m_folder.path() / name; }
    TempFolder m_folder;
};

// Whatever lies where a data file should be, reading ends at once: odd things read as empty
// with a message naming the path, and a write refuses them and leaves them as they are.
TEST_F(DataFileTest, OddFilesAreRefusedWithoutBlocking) {
    // make creates the odd object at the path; state and message are what the read must report.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        DataFileState state;
        const char* message;
    };
    // The 5 MiB case starts with a valid section, so only its size can cause the refusal; the
    // dangling link's empty message matches any error text, so for it only the state is checked.
    const Case cases[] = {
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); },
         DataFileState::NotRegular, "is a folder"},
        {"fifo", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         DataFileState::NotRegular, "is not a regular file"},
        {"link to /dev/zero",
         [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         DataFileState::NotRegular, "is not a regular file"},
        {"socket",
         [](const auto& p) {
             // Binding a Unix socket creates a socket file at the path, and closing the descriptor
             // leaves that file in place; strncpy copies at most size minus one bytes, so the
             // zeroed address stays terminated.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.c_str(), sizeof(address.sun_path) - 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
             ::close(fd);
         },
         DataFileState::NotRegular, "is not a regular file"},
        {"5 MiB",
         [](const auto& p) { writeBytes(p, "[A]\r\nx=1\r\n" + std::string(5 << 20, ';')); },
         DataFileState::TooLarge, "larger than 4 MiB"},
        {"dangling link",
         [](const auto& p) { std::filesystem::create_symlink("nowhere/at/all", p); },
         DataFileState::Missing, ""},
    };
    // n gives each case its own file, so one case's leftovers can't meet the next.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = m_folder.path() / ("odd" + std::to_string(n++) + ".ini");
        c.make(path);
        // Run apart, so a read that blocks fails the test instead of hanging it.
        auto reading = std::async(std::launch::async, [&] {
            const auto contents = readDataFile(path);
            IniFile ini(path);
            // Both the value and the section list must be empty for the file to count as read
            // empty.
            const bool empty = ini.readString(u"A", u"x", 9).empty() && ini.sectionNames().empty();
            return std::make_tuple(contents.status, contents.bytes.empty(), empty);
        });
        // A read that blocked, as on a fifo with no writer, would make wait_for time out here
        // after 20 seconds.
        ASSERT_EQ(reading.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        const auto [status, noBytes, readsEmpty] = reading.get();
        EXPECT_EQ(status.state, c.state);
        EXPECT_NE(status.error.find(c.message), std::string::npos) << status.error;
        // A missing file's error isn't required to name the path, so only the other states are
        // checked for it.
        if (c.state != DataFileState::Missing) {
            EXPECT_NE(status.error.find(path.string()), std::string::npos);
        }
        EXPECT_TRUE(noBytes);
        EXPECT_TRUE(readsEmpty);
        EXPECT_EQ(IniFile(path).status().state, c.state);

        // A missing file is a normal target that a write would create, so the refusal checks apply
        // only to odd objects.
        if (c.state == DataFileState::Missing) {
            continue;
        }
        // A transaction on an odd object is not ok from the start, refuses both the edit and the
        // commit, and its error names the path.
        IniTransaction edit(path);
        EXPECT_FALSE(edit.ok());
        EXPECT_FALSE(edit.setValue(u"A", u"x", u"2"));
        EXPECT_FALSE(edit.commit());
        EXPECT_NE(edit.error().find(path.string()), std::string::npos);
        // The object keeps its state afterwards, so the failed write left it as it was.
        EXPECT_EQ(statDataFile(path).state, c.state);
    }
}

// An empty file is a regular data file, and the first write into it produces a new section with
// CRLF line ends.
TEST_F(DataFileTest, EmptyAndNonUtf8FilesAreDataFiles) {
    const auto empty = file("empty.ini");
    writeBytes(empty, "");
    EXPECT_EQ(readDataFile(empty).status.state, DataFileState::Regular);
    ASSERT_TRUE(IniFile(empty).writeInt(u"A", u"x", 1));
    EXPECT_EQ(bytesOf(empty), "[A]\r\nx=1\r\n");

    const auto latin = file("latin.ini");
    // These two bytes are not valid UTF-8, yet they still read as text: the test expects the two
    // Turkish letters.
    writeBytes(latin, "[A]\r\nname=\xD0\xFE\r\n");
    EXPECT_EQ(IniFile(latin).readString(u"A", u"name", 9), u"Ğş");
}

// An operation's writes reach the disk together, at commit, as one new file; until then
// other readers see the old file and this thread sees its own edits.
TEST_F(DataFileTest, TransactionWritesOnceAtCommit) {
    const auto path = file("config.ini");
    writeBytes(path, "; kept\r\n[Init]\r\nCurConfig=1\r\n[Other]\r\nx=y\r\n");
    const auto before = bytesOf(path);
    // The inode is kept so the test can show that commit replaced the file rather than rewriting
    // it in place.
    const auto inodeBefore = statDataFile(path).identity.inode;
    SettingsProfile profile;
    profile.dpiLevel = 2;
    profile.keyFunction[0] = 7;
    {
        IniTransaction edit(path);
        // Taken before any edit, so it holds CurConfig=1.
        const IniFile taken = IniFile(path).snapshot();
        SettingsFile settings(path);
        // Inside the transaction these writes go to the pending copy, not to the disk.
        ASSERT_TRUE(settings.writeCurrentProfile(3));
        ASSERT_TRUE(settings.writeProfile(profile, 6, 1));
        EXPECT_EQ(settings.readCurrentProfile().number, 3);
        // A snapshot taken in the transaction keeps the version it was taken of.
        EXPECT_EQ(taken.readInt(u"Init", u"CurConfig", 4), 1);
        EXPECT_EQ(IniFile(path).snapshot().readInt(u"Init", u"CurConfig", 4), 3);
        // Nothing has reached the disk before commit.
        EXPECT_EQ(bytesOf(path), before);
        // Another thread is another reader: it sees the file on disk, not the edit.
        std::thread([&] { EXPECT_EQ(SettingsFile(path).readCurrentProfile().number, 1); }).join();
        ASSERT_TRUE(edit.commit()) << edit.error();
    }
    const IniFile ini(path);
    EXPECT_EQ(ini.readInt(u"Init", u"CurConfig", 4), 3);
    EXPECT_EQ(ini.readInt(u"Config6", u"K0", 4), 7);
    EXPECT_EQ(ini.readString(u"Other", u"x", 4), u"y");
    // The comment line before the first section survives the rewrite.
    EXPECT_TRUE(bytesOf(path).starts_with("; kept\r\n"));
    // A new inode shows that commit put a new file in place of the old one.
    EXPECT_NE(statDataFile(path).identity.inode, inodeBefore);
    // No temporary is left beside the committed file.
    EXPECT_EQ(namesIn(m_folder.path()), (std::vector<std::string>{"config.ini"}));

    // Dropped without commit: nothing is written.
    {
        IniTransaction edit(path);
        EXPECT_TRUE(edit.setValue(u"Init", u"CurConfig", u"5"));
    }
    // ini reads from the disk, which still holds the committed 3, so the dropped edit of 5 never
    // landed.
    EXPECT_EQ(ini.readInt(u"Init", u"CurConfig", 4), 3);
}

// One writeApplied call into a file that didn't exist yet leaves exactly these three sections, in
// this order.
TEST_F(DataFileTest, ApplyRecordsItsThreeSectionsAsOneChange) {
    const auto path = file("config.ini");
    SettingsProfile profile;
    profile.fireTime = 120;
    profile.dpiEnabled[1] = 1;
    ASSERT_TRUE(SettingsFile(path).writeApplied(profile, SettingsProfile{}, 2, 1));
    const IniFile ini(path);
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::u16string>{u"Init", u"Config6", u"Config2"}));
    EXPECT_EQ(ini.readInt(u"Config6", u"FIRE_TIME", 4), 120);
    EXPECT_EQ(ini.readInt(u"Config2", u"DPI_SET_EN1", 9), 1);
}

// A file changed in place keeps its inode; its new size or time makes the next read see it.
TEST_F(DataFileTest, ReadSeesAFileChangedInPlace) {
    const auto path = file("config.ini");
    writeBytes(path, "[A]\r\nx=1\r\n");
    // An hour back, so the later +1 second gives a distinct time even on a file system with coarse
    // timestamps.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(path, old);
    const IniFile ini(path);
    EXPECT_EQ(ini.readInt(u"A", u"x", 4), 1);
    // The second read may be served from what the first one parsed.
    EXPECT_EQ(ini.readInt(u"A", u"x", 4), 1);
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        // Offset 7 is the digit: "[A]" is 3 bytes, CRLF makes 5, "x=" makes 7; size and inode stay
        // the same, so only the new time reveals the change.
        out.seekp(7);
        out.put('2');
    }
    std::filesystem::last_write_time(path, old + std::chrono::seconds(1));
    EXPECT_EQ(ini.readInt(u"A", u"x", 4), 2);
    // Same inode again, but the size grows from 10 to 11 bytes.
    writeBytes(path, "[A]\r\nx=33\r\n");
    EXPECT_EQ(ini.readInt(u"A", u"x", 4), 33);
}

// Temporaries named after a data file with ".tmp" plus a suffix are swept; the expected list shows
// the lock file goes too, while a user file that merely contains ".tmp" stays.
TEST_F(DataFileTest, StaleTemporariesGoUnlessTheirWriterIsAtWork) {
    writeBytes(file("config.ini"), "[A]\r\n");
    writeBytes(file("config.ini.tmp-Ab3dE9"), "half");
    writeBytes(file("config.ini.tmp1804289383-1"), "half");
    writeBytes(file("Games.dat.tmp-zzzzzz"), "half");
    writeBytes(file("busy.ini.tmp-qwerty"), "being written");
    writeBytes(file("notes.tmp-file.txt"), "user's");
    writeBytes(file(".config.ini.lock"), "");
    std::promise<void> locked;
    std::promise<void> done;
    // The thread holds busy.ini's lock across the sweep: locked says the lock is taken, done keeps
    // it held until the sweep returns, so busy.ini's temporary must survive.
    std::thread writer([&] {
        const DataFileLock lock(file("busy.ini"));
        locked.set_value();
        done.get_future().wait();
    });
    locked.get_future().wait();
    removeStaleTemporaries(m_folder.path());
    done.set_value();
    writer.join();
    EXPECT_EQ(
        namesIn(m_folder.path()),
        (std::vector<std::string>{"busy.ini.tmp-qwerty", "config.ini", "notes.tmp-file.txt"}));
}

// Writers in separate processes, each rewriting a whole profile section where every value is
// its round number, and readers checking that a section never mixes two rounds. At the end
// every writer's last round is in the file: no writer's change was lost to another's.
TEST_F(DataFileTest, WritersInSeveralProcessesLoseNothingAndReadersSeeNoHalfState) {
    const auto path = file("config.ini");
    // 4 writers each write 300 rounds into their own profile number w+1, with 5 keys per profile.
    constexpr int kWriters = 4;
    constexpr int kReaders = 2;
    constexpr int kRounds = 300;
    constexpr int kKeys = 5;
    const auto profileOf = [](int round) {
        SettingsProfile profile;
        profile.keyFunction.fill(round);
        profile.dpiLevel = round;
        profile.wheelStatus = round;
        profile.macroStopMode = round;
        profile.fireTime = round;
        return profile;
    };
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // Child: exit code 2 means a write failed; _exit keeps the child from running the test
        // framework's exit handlers.
        if (pid == 0) {
            SettingsFile settings(path);
            for (int round = 1; round <= kRounds; ++round) {
                if (!settings.writeProfile(profileOf(round), w + 1, kKeys)) {
                    ::_exit(2);
                }
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (int r = 0; r < kReaders; ++r) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const SettingsFile settings(path);
            for (int read = 0; read < kRounds; ++read) {
                for (int w = 1; w <= kWriters; ++w) {
                    SettingsProfile seen;
                    settings.loadProfile(seen, w, false, kKeys, 0);
                    for (int k = 0; k < kKeys; ++k) {
                        // Every key must equal fireTime; a mismatch means the reader saw two
                        // rounds mixed in one section, reported as exit code 3.
                        if (seen.keyFunction[static_cast<std::size_t>(k)] != seen.fireTime) {
                            ::_exit(3);
                        }
                    }
                    if (seen.dpiLevel != seen.fireTime || seen.wheelStatus != seen.fireTime) {
                        ::_exit(3);
                    }
                }
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        // Any child that failed or died shows up here as a non-zero status.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const SettingsFile settings(path);
    for (int w = 1; w <= kWriters; ++w) {
        SettingsProfile last;
        settings.loadProfile(last, w, false, kKeys, 0);
        // Each writer's final round, 300, must be in the file, so no writer's change was lost.
        EXPECT_EQ(last.fireTime, kRounds);
        EXPECT_EQ(last.keyFunction[kKeys - 1], kRounds);
    }
}

// A writer killed at any moment leaves the file exactly as one of its rounds wrote it.
TEST_F(DataFileTest, AWriterKilledAtAnyPointLeavesTheOldOrTheNewFile) {
    const auto path = file("config.ini");
    // Exact bytes of one complete round, so after a kill the file can be compared with
    // render(round) as a whole.
    const auto render = [](int round) {
        std::string text = "[Init]\r\nCurConfig=" + std::to_string(round) + "\r\n";
        for (const char* section : {"Config6", "Config2"}) {
            text += "[" + std::string(section) + "]\r\n";
            for (int k = 0; k < 3; ++k) {
                text += "K" + std::to_string(k) + "=" + std::to_string(round) + "\r\n";
            }
        }
        return text;
    };
    writeBytes(path, render(0));
    // A fixed seed makes the kill times repeatable from run to run.
    std::mt19937 rng(12345);
    constexpr int kKills = 300;
    // The round last found in the file, so the next child starts at round+1 and values keep
    // rising.
    int round = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each round rewrites the file key by key inside one transaction.
            for (int r = round + 1;; ++r) {
                IniTransaction edit(path);
                IniFile ini(path);
                ini.writeInt(u"Init", u"CurConfig", r);
                for (const char16_t* section : {u"Config6", u"Config2"}) {
                    for (const char16_t* key : {u"K0", u"K1", u"K2"}) {
                        ini.writeInt(section, key, r);
                    }
                }
                edit.commit();
            }
        }
        // Waits 0 to 2999 microseconds before the kill, so kills land at varied points of a round.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const auto bytes = bytesOf(path);
        const IniFile ini(path);
        // Default 9 only applies if the key is missing; a torn or mixed file would then not match
        // render of the round it names.
        round = ini.readInt(u"Init", u"CurConfig", 9);
        ASSERT_EQ(bytes, render(round)) << "after kill " << kill;
    }
    // No writer holds a lock now, so temporaries left by killed writers are swept.
    removeStaleTemporaries(m_folder.path());
    EXPECT_EQ(namesIn(m_folder.path()), (std::vector<std::string>{"config.ini"}));
}

} // namespace
} // namespace vel
