// vel-tamsel-ctl on data folders that are wrong, odd or shared: a wrong folder or an odd
// settings file ends the run at once with status 1 and a message naming it, odd macro files
// read as missing, and several runs on one folder at once lose nothing.
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "core/settings/ini_file.h"
#include "core/settings/text.h"
#include "ctl/ctl_command.h"

#include "../core/settings/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vel {
namespace {

// Far longer than any run takes: only a run that hangs reaches it.
constexpr auto kHangLimit = std::chrono::seconds(30);

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct CtlRun {
    pid_t pid = -1;
    std::filesystem::path output;
};

// Starts the program args[0] with its output (both streams) in outputFile.
CtlRun startProgram(std::vector<std::string> args, const std::filesystem::path& outputFile) {
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    CtlRun run;
    run.output = outputFile;
    if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        run.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Starts vel-tamsel-ctl with its output (both streams) in outputFile.
CtlRun start(const std::vector<std::string>& arguments, const std::filesystem::path& outputFile) {
    std::vector<std::string> args{VEL_CTL_PATH};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return startProgram(std::move(args), outputFile);
}

// The exit status, or -1 when the run did not end in time (it is killed then).
int finish(const CtlRun& run, std::string& output) {
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    int status = 0;
    while (::waitpid(run.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(run.pid, SIGKILL);
            ::waitpid(run.pid, &status, 0);
            output = fileText(run.output);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    output = fileText(run.output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The value of one key of config.ini as the file holds it.
int configValue(const std::filesystem::path& config, const char16_t* section, const char16_t* key) {
    return IniFile(config).readInt(section, key, 9);
}

constexpr char kConfig[] = "[PRODUCTNAME]\r\nPRODUCTNAME_EN=Gaming Mouse\r\n"
                           "[KEYNUM]\r\nKeyNum=2\r\n[KEYMAP]\r\nK1_MAP=1\r\nK2_MAP=7\r\n"
                           "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n"
                           "[Config2]\r\nK0=1\r\nK1=15\r\nDPI_LEVEL=2\r\nDPI_SET_EN0=1\r\n"
                           "LED_STATUS=3\r\nFIRE_TIME=120\r\n";

class CtlReliabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeText(data() / "config.ini", kConfig);
        std::filesystem::create_directories(macros());
        IniFile list(macros() / "macroGrp.ini");
        list.writeInt(kGroupCountSection, kGroupCountKey, 1);
        list.writeString(kGroupNameSection, u"0", u"Games");
        const MacroRecord fire = MacroRecord::make(u"Fire", MacroMode::Once, 1, {});
        ASSERT_TRUE(writeMacroFile(macros() / "Games.dat", std::span(&fire, 1), 1));
    }

    std::filesystem::path data() const { return m_folder.path() / "data"; }
    std::filesystem::path macros() const { return data() / "skins" / "INI_EN" / "macro"; }
    std::filesystem::path outside(const std::string& name) const { return m_folder.path() / name; }

    int ctl(std::vector<std::string> arguments, std::string& output) {
        arguments.insert(arguments.begin(), {"--data-dir", data().string()});
        return finish(start(arguments, outside("out.txt")), output);
    }

    TempFolder m_folder;
};

TEST_F(CtlReliabilityTest, AWrongDataFolderIsAnErrorNamingIt) {
    writeText(outside("a-file"), "x");
    std::filesystem::create_symlink(outside("gone"), outside("dangling"));
    std::filesystem::create_directories(outside("empty"));
    for (const char* name : {"nowhere", "a-file", "dangling", "empty"}) {
        SCOPED_TRACE(name);
        std::string output;
        const auto folder = outside(name).string();
        EXPECT_EQ(finish(start({"--simulate", "--trace", outside("trace").string(), "--data-dir",
                                folder, "apply"},
                               outside("out.txt")),
                         output),
                  kExitFailure);
        EXPECT_NE(output.find("--data-dir " + folder + ": "), std::string::npos) << output;
        // Nothing reached the mouse.
        EXPECT_EQ(fileText(outside("trace")), "");
    }
}

// Whatever lies in config.ini's place, a run ends at once: a file the run cannot use is an
// error naming it; an empty or not-UTF-8 file is read with the usual rules.
TEST_F(CtlReliabilityTest, OddSettingsFilesEndTheRunAtOnce) {
    const auto config = data() / "config.ini";
    struct Case {
        const char* label;
        std::function<void()> make;
        int status;
        std::string text;
    };
    const Case cases[] = {
        {"folder", [&] { std::filesystem::create_directory(config); }, kExitFailure,
         config.string() + " is a folder, not a file"},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0); }, kExitFailure,
         config.string() + " is not a regular file"},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", config); },
         kExitFailure, config.string() + " is not a regular file"},
        {"5 MiB", [&] { writeText(config, kConfig + std::string(5 << 20, ';')); }, kExitFailure,
         config.string() + " is larger than 4 MiB"},
        {"empty", [&] { writeText(config, ""); }, kExitOk, "profile=0\nlanguage=0\n"},
        {"not UTF-8",
         [&] { writeText(config, "[PRODUCTNAME]\r\nPRODUCTNAME_CN=Fare \xFE\xFD\r\n"); }, kExitOk,
         "title=Fare şı\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(config);
        c.make();
        std::string output;
        EXPECT_EQ(ctl({"show"}, output), c.status) << output;
        EXPECT_NE(output.find(c.text), std::string::npos) << output;
    }
}

TEST_F(CtlReliabilityTest, OddMacroFilesReadAsMissing) {
    std::filesystem::remove(data() / "constMacro.dat");
    std::filesystem::create_directory(data() / "constMacro.dat");
    std::filesystem::remove(macros() / "macroGrp.ini");
    std::filesystem::create_directory(macros() / "macroGrp.ini");
    std::string output;
    EXPECT_EQ(ctl({"macros"}, output), kExitOk);
    EXPECT_EQ(output, "vel-tamsel-ctl: Can't find the file.\n");
    EXPECT_TRUE(std::filesystem::is_directory(macros() / "macroGrp.ini"));
}

TEST_F(CtlReliabilityTest, ExportRefusesTargetsThatAreNoFiles) {
    for (const std::string& target : {m_folder.path().string(), std::string("/dev/full")}) {
        SCOPED_TRACE(target);
        std::string output;
        EXPECT_EQ(ctl({"export-group", "0", target}, output), kExitFailure);
        EXPECT_NE(output.find("cannot write " + target), std::string::npos) << output;
    }
    std::string output;
    EXPECT_EQ(ctl({"export-group", "0", outside("Games.dat").string()}, output), kExitOk);
    EXPECT_EQ(fileText(outside("Games.dat")), fileText(macros() / "Games.dat"));
}

// A name the group list would not give back as written is refused, and a refused or failed
// import leaves neither a list entry nor a copied file.
TEST_F(CtlReliabilityTest, ImportRefusesNamesTheListWouldChange) {
    const std::string listBefore = fileText(macros() / "macroGrp.ini");
    const auto folderBefore = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(macros())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }();
    struct Case {
        std::string file;
        std::string text;
    };
    const Case cases[] = {
        {"  lead.dat", "cannot begin or end with a blank or a quote"},
        {"trail .dat", "cannot begin or end with a blank or a quote"},
        {"'q'.dat", "cannot begin or end with a blank or a quote"},
        {"bad\xFF\xFEname.dat", "The file name is not UTF-8 text, so it cannot name a group"},
        // Never cut to fit: two long names alike in their first 39 characters would collide.
        {std::string(40, 'L') + ".dat", "The name can be at most 39 characters long"},
        {"big.dat", "larger than 4 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto source = outside(c.file);
        writeText(source, c.file == "big.dat" ? std::string(5 << 20, ';')
                                              : fileText(macros() / "Games.dat"));
        std::string output;
        EXPECT_EQ(ctl({"import-group", source.string()}, output), kExitFailure);
        EXPECT_NE(output.find(c.text), std::string::npos) << output;
        EXPECT_EQ(fileText(macros() / "macroGrp.ini"), listBefore);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(macros())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, folderBefore);
    }
}

// Six runs at once on one folder, many rounds: two apply, two import-group, two show. Each
// apply writes the same settings, so the file must come out whole every time; every import
// must stay listed; every show must print the full profile.
TEST_F(CtlReliabilityTest, RunsAtOnceOnOneFolderLoseNothing) {
    std::string expectedShow;
    ASSERT_EQ(ctl({"--simulate", "apply"}, expectedShow), kExitOk) << expectedShow;
    const std::string settled = fileText(data() / "config.ini");
    ASSERT_EQ(ctl({"show"}, expectedShow), kExitOk);
    constexpr int kRounds = 25;
    constexpr int kImportRounds = 14; // two per round: 29 groups with "Games"
    int imported = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::pair<CtlRun, std::string>> runs;
        for (int w = 0; w < 2; ++w) {
            const auto out = outside("apply" + std::to_string(w));
            runs.push_back(
                {start({"--data-dir", data().string(), "--simulate", "apply"}, out), "apply"});
        }
        for (int w = 0; w < 2 && round < kImportRounds; ++w) {
            const auto source =
                outside("G" + std::to_string(round) + "_" + std::to_string(w) + ".dat");
            writeText(source, fileText(macros() / "Games.dat"));
            runs.push_back({start({"--data-dir", data().string(), "import-group", source.string()},
                                  outside("import" + std::to_string(w))),
                            "import"});
            ++imported;
        }
        for (int r = 0; r < 2; ++r) {
            runs.push_back({start({"--data-dir", data().string(), "show"},
                                  outside("show" + std::to_string(r))),
                            "show"});
        }
        for (auto& [run, kind] : runs) {
            std::string output;
            ASSERT_EQ(finish(run, output), kExitOk) << kind << ": " << output;
            if (kind == "show") {
                ASSERT_EQ(output, expectedShow);
            }
        }
        ASSERT_EQ(fileText(data() / "config.ini"), settled);
    }
    std::string output;
    ASSERT_EQ(ctl({"macros"}, output), kExitOk);
    for (int round = 0; round < kImportRounds; ++round) {
        for (int w = 0; w < 2; ++w) {
            const std::string name = "G" + std::to_string(round) + "_" + std::to_string(w);
            EXPECT_NE(output.find("=" + name + "\n"), std::string::npos) << name;
        }
    }
    EXPECT_EQ(imported, 2 * kImportRounds);
    // Nothing but data files: no temporaries and no lock files are left behind.
    for (const auto& entry : std::filesystem::directory_iterator(data())) {
        const auto name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with(".") || name.find(".tmp") != std::string::npos) << name;
    }
}

// Two imports and two applies at once on one folder, many rounds. The imported files differ
// only in a section the applies leave alone, and the applies write what the file already
// holds, so config.ini must come out as exactly one of the imported files: an apply that read
// the old file and wrote after an import, or a half-written file, would show.
TEST_F(CtlReliabilityTest, ImportsAndAppliesAtOnceLeaveWholeFiles) {
    std::string output;
    ASSERT_EQ(ctl({"--simulate", "apply"}, output), kExitOk) << output;
    const std::string settled = fileText(data() / "config.ini");
    const auto backup = data() / "config_backup.ini";
    std::string before = settled;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> versions;
        std::vector<CtlRun> runs;
        for (const char* which : {"x", "y"}) {
            const auto source = outside(std::string(which) + ".ini");
            versions.push_back(settled + "[Round]\r\nN=" + std::to_string(round) + which + "\r\n");
            writeText(source, versions.back());
            runs.push_back(
                start({"--data-dir", data().string(), "import-settings", source.string()},
                      outside(std::string("import-") + which)));
            runs.push_back(start({"--data-dir", data().string(), "--simulate", "apply"},
                                 outside(std::string("apply-") + which)));
        }
        for (const auto& run : runs) {
            ASSERT_EQ(finish(run, output), kExitOk) << output;
        }
        const auto config = fileText(data() / "config.ini");
        ASSERT_TRUE(config == versions[0] || config == versions[1]) << config;
        // The backup is the file one of the imports replaced.
        const auto saved = fileText(backup);
        ASSERT_TRUE(saved == before || saved == versions[0] || saved == versions[1]) << saved;
        before = config;
    }
}

} // namespace
} // namespace vel

namespace vel {
namespace {

// Writers of different keys at once, and an apply beside them, many rounds: every value a run
// that ended with 0 wrote is there afterwards.
TEST_F(CtlReliabilityTest, ConcurrentChangesOfDifferentKeysAreAllKept) {
    const auto config = data() / "config.ini";
    constexpr int kRounds = 120;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const int fire = round % 300;
        const int speed = 1 + round % 10;
        const std::vector<std::vector<std::string>> commands{
            {"set", "--profile", "2", "fire_time=" + std::to_string(fire)},
            {"set", "--profile", "2", "pointer_speed=" + std::to_string(speed)},
            {"--simulate", "apply"},
        };
        std::vector<CtlRun> runs;
        for (std::size_t c = 0; c < commands.size(); ++c) {
            auto arguments = commands[c];
            arguments.insert(arguments.begin(), {"--data-dir", data().string()});
            runs.push_back(start(arguments, outside("out" + std::to_string(c))));
        }
        for (const auto& run : runs) {
            std::string output;
            ASSERT_EQ(finish(run, output), kExitOk) << output;
        }
        ASSERT_EQ(configValue(config, u"Config2", u"FIRE_TIME"), fire);
        ASSERT_EQ(configValue(config, u"Config2", u"DPI_SPEED"), speed);
        // Keys nobody changed stay as they were.
        ASSERT_EQ(configValue(config, u"Config2", u"LED_STATUS"), 3);
        ASSERT_EQ(configValue(config, u"Config2", u"K1"), 15);
    }
}

// Reading commands on a folder whose group files are briefly no group files: the group list
// stays byte for byte, and the odd file is told.
TEST_F(CtlReliabilityTest, ReadingCommandsNeverRewriteTheGroupList) {
    const auto list = macros() / "macroGrp.ini";
    IniFile(list).writeInt(kGroupCountSection, kGroupCountKey, 3);
    IniFile(list).writeString(kGroupNameSection, u"1", u"Office");
    IniFile(list).writeString(kGroupNameSection, u"2", u"Chat");
    ASSERT_EQ(::mkfifo((macros() / "Office.dat").c_str(), 0600), 0);
    std::filesystem::create_symlink(outside("gone.dat"), macros() / "Chat.dat");
    const std::string before = fileText(list);
    const std::vector<std::vector<std::string>> commands{
        {"show"},
        {"macros"},
        {"macro", "0", "0"},
        {"macro", "1", "0"},
        {"export-group", "1", outside("office-copy.dat").string()},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front() + (command.size() > 1 ? " " + command[1] : ""));
        std::string output;
        ctl(command, output);
        EXPECT_EQ(fileText(list), before);
        if (command.front() == "macros") {
            EXPECT_NE(output.find("Office.dat is not a regular file"), std::string::npos) << output;
            EXPECT_NE(output.find("Chat.dat is a link to nothing"), std::string::npos) << output;
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(macros() / "Office.dat"));
}

// vel-tamsel-ctl with arguments, as an unprivileged user when this test runs as root, whose
// writes no folder mode stops.
std::vector<std::string> unprivileged(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{VEL_CTL_PATH};
    if (::geteuid() == 0) {
        args.insert(args.begin(),
                    {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    args.insert(args.end(), arguments.begin(), arguments.end());
    return args;
}

// Every writing command on a folder it may not write: status 1, a message naming config.ini
// and the reason, and config.ini as it was. A config.ini it may not read ends every run at
// the start, before anything is sent.
TEST_F(CtlReliabilityTest, FailedWritesAreErrors) {
    if (::geteuid() == 0) {
        std::string output;
        if (::access("/usr/bin/setpriv", X_OK) != 0 ||
            finish(startProgram(unprivileged({"--version"}), outside("out.txt")), output) !=
                kExitOk) {
            GTEST_SKIP() << "running as root, and vel-tamsel-ctl cannot run as the user nobody "
                            "(no setpriv, or a build folder only root may enter): no folder can "
                            "refuse a write";
        }
    }
    const auto config = data() / "config.ini";
    // The unprivileged user must reach the folder and read the file, but not write there.
    std::filesystem::permissions(m_folder.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(data(), std::filesystem::perms(0555));
    std::filesystem::permissions(config, std::filesystem::perms(0644));
    const std::string before = fileText(config);
    const std::vector<std::vector<std::string>> commands{
        {"set", "--profile", "2", "fire_time=7"},
        {"--simulate", "set", "--profile", "2", "--apply", "fire_time=7"},
        {"--simulate", "apply"},
        {"--simulate", "profile", "3"},
        {"profile", "3", "--no-apply"},
        {"language", "tr"},
        {"--simulate", "reset"},
        {"reset"},
        {"--simulate", "run"},
    };
    const auto run = [&](std::vector<std::string> command, std::string& output) {
        command.insert(command.begin(), {"--data-dir", data().string()});
        return finish(startProgram(unprivileged(command), outside("out.txt")), output);
    };
    for (const auto& command : commands) {
        std::string label;
        for (const auto& word : command) {
            label += word + " ";
        }
        SCOPED_TRACE(label);
        std::string output;
        EXPECT_EQ(run(command, output), kExitFailure) << output;
        EXPECT_NE(output.find(config.string() + " cannot be written: Permission denied"),
                  std::string::npos)
            << output;
        EXPECT_EQ(fileText(config), before);
    }

    std::filesystem::permissions(data(), std::filesystem::perms(0755));
    std::filesystem::permissions(config, std::filesystem::perms(0));
    for (const auto& command : std::vector<std::vector<std::string>>{
             {"show"}, {"--simulate", "--trace", outside("trace").string(), "apply"}}) {
        SCOPED_TRACE(command.back());
        std::string output;
        EXPECT_EQ(run(command, output), kExitFailure) << output;
        EXPECT_NE(output.find(config.string() + " cannot be read: Permission denied"),
                  std::string::npos)
            << output;
    }
    EXPECT_FALSE(std::filesystem::exists(outside("trace")) && !fileText(outside("trace")).empty());
    std::filesystem::permissions(config, std::filesystem::perms(0644));
}

// The data folder on a full disk (a small tmpfs of the test's own): every writing command ends
// with status 1, names config.ini and the reason, and leaves the file as it was.
TEST_F(CtlReliabilityTest, AFullDiskIsAnError) {
    const auto disk = outside("disk");
    std::filesystem::create_directory(disk);
    if (::geteuid() != 0 ||
        std::system(
            ("mount -t tmpfs -o size=256k tmpfs " + disk.string() + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "no small file system can be mounted here (needs root): the full disk "
                        "is not tried";
    }
    struct Unmount {
        std::filesystem::path at;
        ~Unmount() { (void)std::system(("umount " + at.string()).c_str()); }
    } unmount{disk};
    const auto folder = disk / "data";
    std::filesystem::copy(data(), folder, std::filesystem::copy_options::recursive);
    const auto config = folder / "config.ini";
    const std::string before = fileText(config);
    {
        // Fill every block left.
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
               filler.flush()) {
        }
    }
    const std::vector<std::vector<std::string>> commands{
        {"set", "--profile", "2", "fire_time=7"},
        {"--simulate", "set", "--profile", "2", "--apply", "fire_time=7"},
        {"--simulate", "apply"},
        {"--simulate", "profile", "3"},
        {"language", "tr"},
        {"--simulate", "reset"},
    };
    for (auto command : commands) {
        SCOPED_TRACE(command[command.size() > 2 ? 1 : 0]);
        command.insert(command.begin(), {"--data-dir", folder.string()});
        std::string output;
        EXPECT_EQ(finish(start(command, outside("out.txt")), output), kExitFailure) << output;
        EXPECT_NE(output.find(config.string() + " cannot be written: No space left on device"),
                  std::string::npos)
            << output;
        EXPECT_EQ(fileText(config), before);
    }
}

} // namespace
} // namespace vel
