// run and press through the real program, against the simulated mouse.
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "ctl/ctl_command.h"

#include "../core/settings/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vel {
namespace {

using ::testing::ElementsAre;

// Device button 2 plays the macro of group 1, device button 3 is play/pause.
constexpr char kConfig[] = "[KEYNUM]\r\nKeyNum=3\r\n"
                           "[KEYMAP]\r\nK1_MAP=1\r\nK2_MAP=2\r\nK3_MAP=3\r\n"
                           "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
                           "[Config1]\r\nK0=1\r\nK1=256\r\nK2=29\r\n"
                           "DPI_SET_EN0=1\r\nDPI_SET_EN1=1\r\nUSB_SPEED=2\r\n";

struct TraceEvent {
    double seconds;
    std::string text; // the line without its time; of a report, its first four bytes
};

// The complete lines of a trace; the program may be writing the last one.
std::vector<TraceEvent> readTrace(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<TraceEvent> events;
    std::size_t begin = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', begin)) {
        std::istringstream words(text.substr(begin, end - begin));
        begin = end + 1;
        std::string time;
        words >> time;
        TraceEvent event{std::strtod(time.c_str() + (time.empty() ? 0 : 1), nullptr), {}};
        std::string word;
        for (int n = 0; n < 5 && words >> word; ++n) {
            event.text += (n == 0 ? "" : " ") + word;
        }
        events.push_back(event);
    }
    return events;
}

class CtlRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(m_folder.path() / "config.ini", std::ios::binary) << kConfig;
        const auto macroFolder = m_folder.path() / "skins" / "INI_EN" / "macro";
        std::filesystem::create_directories(macroFolder);
        MacroGroups groups;
        groups.groupCount = 1;
        groups.groupNames[0] = u"Demo";
        ASSERT_TRUE(groups.saveGroupList(macroFolder));
        const std::vector<MacroStep> steps = {{4, StepAction::Press, 100},
                                              {4, StepAction::Release, 0},
                                              {20, StepAction::MoveRight, 15},
                                              {5, StepAction::MoveUp, 40}};
        const MacroRecord macro = MacroRecord::make(u"Demo", MacroMode::Once, 1, steps);
        ASSERT_TRUE(writeMacroFile(macroFolder / "Demo.dat", {&macro, 1}, 1));
    }

    // The programs of one test share a session of their own: the engine lock is per session.
    pid_t start(const std::vector<std::string>& arguments, bool simulate = true,
                const std::filesystem::path& errors = "/dev/null") {
        std::vector<std::string> words = {VEL_CTL_PATH, "--data-dir", m_folder.path().string()};
        if (simulate) {
            words.push_back("--simulate");
        }
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> variables = {
            "XDG_RUNTIME_DIR=" + (m_runtime.empty() ? m_folder.path().string() : m_runtime)};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (std::string_view(*variable).rfind("XDG_RUNTIME_DIR=", 0) != 0) {
                variables.emplace_back(*variable);
            }
        }
        std::vector<char*> envp;
        for (auto& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            child = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }

    int finish(pid_t child) {
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path tracePath() const { return m_folder.path() / "trace.txt"; }

    // Up to ten seconds for the start-up apply to reach the trace; it ends with the
    // fire-interval report.
    bool waitForTheApply() const {
        for (int i = 0; i < 1000; ++i) {
            for (const auto& e : readTrace(tracePath())) {
                if (e.text.rfind("> 07 12", 0) == 0) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::string readErrors(const std::filesystem::path& errors) const {
        std::ifstream in(errors);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempFolder m_folder;
    // Empty: the test's folder.
    std::string m_runtime;
};

TEST_F(CtlRunTest, PressPlaysTheButtonsMacroWithItsDelays) {
    const pid_t child = start({"--trace", tracePath().string(), "press", "2", "--hold", "20"});
    ASSERT_NE(child, 0);
    ASSERT_EQ(finish(child), kExitOk);

    auto events = readTrace(tracePath());
    const auto pressed = std::find_if(events.begin(), events.end(),
                                      [](const auto& e) { return e.text == "< 06 f2 00 00"; });
    ASSERT_NE(pressed, events.end());
    std::vector<TraceEvent> after;
    for (auto it = pressed + 1; it != events.end(); ++it) {
        if (it->text != "< 06 f2 80 00") {
            after.push_back(*it);
        }
    }
    std::vector<std::string> texts;
    for (const auto& e : after) {
        texts.push_back(e.text);
    }
    ASSERT_THAT(texts, ElementsAre("> 07 15 04 00", "> 07 15 00 00", "move +20 +0", "move +0 -5",
                                   "> 07 16 00 ff", "> 07 15 00 00", "> 07 20 00 00",
                                   "system pointer-speed 10"));
    // Steps are due on a schedule of their delays (at least 15 ms each: 100, 15, 15, 40), never
    // early; no step follows the one before sooner than 15 ms; ReleaseAll waits 10 ms before
    // each of its two reports. Trace times are whole milliseconds, cut, not rounded. The
    // schedule starts when the first step is due, which is no earlier than the press was read;
    // the first step's own trace line can come later than that on a loaded machine, so the
    // schedule is measured from the press.
    const double dueAfterPress[] = {0.100, 0.115, 0.130, 0.170 + 0.010};
    for (std::size_t i = 0; i < std::size(dueAfterPress); ++i) {
        SCOPED_TRACE(after[i + 1].text);
        EXPECT_GE(after[i + 1].seconds - pressed->seconds, dueAfterPress[i] - 1e-9);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(after[i + 1].text);
        EXPECT_GE(after[i + 1].seconds - after[i].seconds, 0.015 - 1e-9);
    }
    EXPECT_GE(after[5].seconds - after[4].seconds, 0.010 - 1e-9);
}

// A command line in place of a program is told at start and the built-in choice stands in; a
// plain program name passes without a word.
TEST_F(CtlRunTest, AProgramSettingWithArgumentsIsRefusedAtStart) {
    std::ofstream(m_folder.path() / "config.ini", std::ios::binary | std::ios::app)
        << "[PRODUCT]\r\nCALCULATOR=/bin/sh -c id\r\nTERMINAL=xterm\r\n";
    const auto errors = m_folder.path() / "errors.txt";
    const pid_t child = start({"press", "3"}, true, errors);
    ASSERT_NE(child, 0);
    EXPECT_EQ(finish(child), kExitOk);
    EXPECT_EQ(readErrors(errors),
              "vel-tamsel-ctl: Only a program name or an absolute path, without arguments, is "
              "started; the built-in program is used instead of CALCULATOR=/bin/sh -c id\n");
}

TEST_F(CtlRunTest, PressRefusesWhatItCannotDo) {
    const std::vector<std::vector<std::string>> refused = {
        {"press"},
        {"press", "0"},
        {"press", "16"},
        {"press", "x"},
        {"press", "2", "3"},
        {"press", "2", "--hold"},
        {"press", "2", "--hold", "-1"},
        {"press", "2", "--hold=600001"},
    };
    for (const auto& arguments : refused) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        const pid_t child = start(arguments);
        ASSERT_NE(child, 0);
        EXPECT_EQ(finish(child), kExitUsage);
    }
    const pid_t child = start({"press", "2"}, false);
    ASSERT_NE(child, 0);
    EXPECT_EQ(finish(child), kExitUsage) << "press needs the simulated mouse";
}

TEST_F(CtlRunTest, RunServesUntilATerminationSignalThenRunsTheExitSequence) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove(tracePath());
        const pid_t child = start({"--trace", tracePath().string(), "run"});
        ASSERT_NE(child, 0);
        ASSERT_TRUE(waitForTheApply());
        ::kill(child, signal);
        EXPECT_EQ(finish(child), kExitOk);
        const auto events = readTrace(tracePath());
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2].text, "> 07 20 00 00");
        EXPECT_EQ(events.back().text, "system pointer-speed 10");
    }
}

TEST_F(CtlRunTest, ASecondEngineOfTheSessionIsRefusedAndNamesTheFirst) {
    const pid_t first = start({"--trace", tracePath().string(), "run"});
    ASSERT_NE(first, 0);
    ASSERT_TRUE(waitForTheApply());
    const auto errors = m_folder.path() / "errors.txt";
    for (const std::vector<std::string>& second :
         {std::vector<std::string>{"run"}, std::vector<std::string>{"press", "2"}}) {
        SCOPED_TRACE(second[0]);
        const pid_t child = start(second, true, errors);
        ASSERT_NE(child, 0);
        EXPECT_EQ(finish(child), kExitFailure);
        std::ifstream in(errors);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("the service (vel-tamsel-ctl run, PID " + std::to_string(first) + ")"),
                  std::string::npos)
            << text;
    }
    ::kill(first, SIGTERM);
    EXPECT_EQ(finish(first), kExitOk);
    // The lock ends with its holder.
    const pid_t after = start({"press", "3"});
    ASSERT_NE(after, 0);
    EXPECT_EQ(finish(after), kExitOk);
}

// The lock keeps a second engine away only where it can be taken: without it nothing runs, and
// the message says why and what to do.
TEST_F(CtlRunTest, NoEngineRunsWhereTheSessionLockCannotBeTaken) {
    namespace fs = std::filesystem;
    const fs::path runtime = m_folder.path() / "runtime";
    struct Row {
        const char* name;
        mode_t mode; // 0: no folder
        bool lockIsAFolder;
        bool foreign;
        const char* why;
        const char* fix;
    };
    const Row rows[] = {
        {"missing", 0, false, false, "cannot be used", "set XDG_RUNTIME_DIR"},
        {"not writable", 0500, false, false, "not writable for you", "set XDG_RUNTIME_DIR"},
        {"writable by others", 0777, false, false, "written to by other users",
         "set XDG_RUNTIME_DIR"},
        {"another user's", 0700, false, true, "belongs to another user", "set XDG_RUNTIME_DIR"},
        {"the lock path a folder", 0700, true, false, "is not a file", "remove it"},
    };
    const auto errors = m_folder.path() / "errors.txt";
    for (const auto& row : rows) {
        fs::remove_all(runtime);
        if (row.mode != 0) {
            fs::create_directory(runtime);
            ::chmod(runtime.c_str(), row.mode);
        }
        if (row.lockIsAFolder) {
            fs::create_directory(runtime / "vel-tamsel-engine.lock");
        }
        m_runtime = runtime.string();
        if (row.foreign) {
            // Root gives the folder away; anyone else finds one of root's.
            constexpr uid_t kNobody = 65534;
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(runtime.c_str(), kNobody, kNobody), 0);
            } else {
                m_runtime = "/";
            }
        }
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"run"}, std::vector<std::string>{"press", "3"}}) {
            SCOPED_TRACE(std::string(row.name) + ", " + command[0]);
            const pid_t child = start(command, true, errors);
            ASSERT_NE(child, 0);
            EXPECT_EQ(finish(child), kExitFailure);
            const std::string text = readErrors(errors);
            EXPECT_NE(text.find("cannot take the engine lock"), std::string::npos) << text;
            EXPECT_NE(text.find(row.why), std::string::npos) << text;
            EXPECT_NE(text.find(row.fix), std::string::npos) << text;
        }
    }
    fs::remove_all(runtime);
}

} // namespace
} // namespace vel
