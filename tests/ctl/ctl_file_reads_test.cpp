// How often one command reads each data file, with the files just written (as an install, an
// import or a script leaves them): once, whatever their age.
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "core/settings/function_codes.h"
#include "ctl/ctl_command.h"

#include "../core/settings/counting_data_file_reader.h"
#include "../core/settings/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace vel {
namespace {

std::string configText() {
    return "[KEYNUM]\r\nKeyNum=3\r\n[KEYMAP]\r\nK1_MAP=1\r\nK2_MAP=2\r\nK3_MAP=3\r\n"
           "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
           "[Config1]\r\nK0=1\r\nK1=" +
           std::to_string(macroReference(2, 1)) +
           "\r\nK2=2\r\nDPI_LEVEL=0\r\nDPI_SET0=5\r\nDPI_SET_EN0=1\r\nDPI_SPEED=5\r\n";
}

class CtlFileReadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(m_folder.path() / "config.ini", std::ios::binary) << configText();
        const auto skins = m_folder.path() / "skins" / "INI_EN";
        std::filesystem::create_directories(m_macros);
        std::ofstream(skins / "skin_main_en.ini", std::ios::binary)
            << "[FUN_STRING]\r\n1=Left click\r\n2=Right click\r\n";
        // "Gone" has no file: the window's table drops it, so group 2 of a button is "Beta".
        MacroGroups groups;
        groups.groupCount = 4;
        groups.groupNames[0] = u"Alpha";
        groups.groupNames[1] = u"Gone";
        groups.groupNames[2] = u"Beta";
        groups.groupNames[3] = u"Gamma";
        ASSERT_TRUE(groups.saveGroupList(m_macros));
        for (const auto* name : {u"Alpha", u"Beta", u"Gamma"}) {
            const std::u16string group(name);
            const std::array macros{MacroRecord::make(group + u" one", MacroMode::Once, 1, {}),
                                    MacroRecord::make(group + u" two", MacroMode::Once, 1, {})};
            ASSERT_TRUE(writeMacroFile(groupFile(group), macros, 1));
        }
        m_reader.reset();
    }

    std::filesystem::path groupFile(const std::u16string& name) const {
        return m_macros / std::filesystem::path(name + u".dat");
    }

    // Runs the command in this process as the program does; its standard output.
    std::string run(const std::string& name, std::vector<std::string> args, int expectedStatus) {
        const CtlCommand* command = nullptr;
        for (const auto& candidate : ctlCommands()) {
            if (name == candidate.name) {
                command = &candidate;
            }
        }
        EXPECT_NE(command, nullptr);
        std::FILE* out = std::tmpfile();
        const CtlOptions options;
        EXPECT_EQ(runOnDataFolder(*command, m_folder.path(), options, std::move(args), out, stderr),
                  expectedStatus);
        std::string text;
        std::rewind(out);
        for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
            text.push_back(static_cast<char>(c));
        }
        std::fclose(out);
        return text;
    }

    // The files read more than once, with their counts.
    std::string readAgain(const std::vector<std::filesystem::path>& except = {}) const {
        std::string again;
        for (const auto& [file, reads] : m_reader.all()) {
            bool excepted = false;
            for (const auto& path : except) {
                excepted = excepted || path.lexically_normal().string() == file;
            }
            if (reads > 1 && !excepted) {
                again += file + " " + std::to_string(reads) + "\n";
            }
        }
        return again;
    }

    TempFolder m_folder;
    std::filesystem::path m_macros = m_folder.path() / "skins" / "INI_EN" / "macro";
    CountingDataFileReader m_reader;
};

TEST_F(CtlFileReadsTest, ShowReadsEachFileOnceAndOnlyTheGroupFilesItNames) {
    const auto out = run("show", {}, kExitOk);
    EXPECT_NE(out.find("button.0.name=Left click\n"), std::string::npos) << out;
    EXPECT_NE(out.find("button.1.name=Beta two\n"), std::string::npos) << out;
    EXPECT_EQ(readAgain(), "");
    EXPECT_EQ(m_reader.reads(m_folder.path() / "config.ini"), 1);
    EXPECT_EQ(m_reader.reads(m_macros / "macroGrp.ini"), 1);
    EXPECT_EQ(m_reader.reads(groupFile(u"Beta")), 1);
    EXPECT_EQ(m_reader.reads(groupFile(u"Alpha")), 0);
    EXPECT_EQ(m_reader.reads(groupFile(u"Gamma")), 0);
}

TEST_F(CtlFileReadsTest, SetAndFunctionsReadEachFileOnce) {
    run("set", {"button.0=macro:Gamma/Gamma one", "pointer_speed=3"}, kExitOk);
    // config.ini: for the start's state, then under its lock for the change; the group list
    // under its lock too, as the start drops the group without a file from it.
    EXPECT_EQ(m_reader.reads(m_folder.path() / "config.ini"), 2);
    EXPECT_EQ(m_reader.reads(m_macros / "macroGrp.ini"), 2);
    EXPECT_EQ(readAgain({m_folder.path() / "config.ini", m_macros / "macroGrp.ini"}), "");

    m_reader.reset();
    const auto out = run("functions", {}, kExitOk);
    EXPECT_NE(out.find("=macro:Gamma/Gamma two\n"), std::string::npos) << out;
    EXPECT_EQ(readAgain(), "");
}

TEST_F(CtlFileReadsTest, SetOfKeysThatNameNoFunctionReadsNoSkinOrMacroFile) {
    run("set", {"pointer_speed=4", "fire_time=7"}, kExitOk);
    const auto config = (m_folder.path() / "config.ini").lexically_normal().string();
    std::string others;
    for (const auto& [file, reads] : m_reader.all()) {
        if (file != config && reads > 0) {
            others += file + " " + std::to_string(reads) + "\n";
        }
    }
    EXPECT_EQ(others, "");
    // Once, under its lock: the checks and the change are made on the same read.
    EXPECT_EQ(m_reader.reads(m_folder.path() / "config.ini"), 1);
    EXPECT_NE(run("show", {}, kExitOk).find("pointer_speed=4\n"), std::string::npos);
}

} // namespace
} // namespace vel
