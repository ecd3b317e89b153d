#include "core/settings/ini_read_scope.h"

#include "core/settings/ini_file.h"
#include "core/settings/ini_transaction.h"
#include "core/settings/text.h"
#include "counting_data_file_reader.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace vel {
namespace {

constexpr int kKeys = 20;

// Written as another program writes a data file: a new file put in place of the old one.
void replaceAsAnotherProgram(const std::filesystem::path& path, const std::string& bytes) {
    const auto temporary = path.string() + ".other";
    std::ofstream(temporary, std::ios::binary) << bytes;
    ASSERT_EQ(std::rename(temporary.c_str(), path.c_str()), 0);
}

class IniReadScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string text = "[S]\r\n";
        for (int k = 0; k < kKeys; ++k) {
            text += "K" + std::to_string(k) + "=" + std::to_string(k) + "\r\n";
        }
        // Just written: the cache of an IniFile does not trust it yet.
        std::ofstream(m_path, std::ios::binary) << text;
    }

    std::int32_t read(const char16_t* key) const { return IniFile(m_path).readInt(u"S", key, 4); }

    TempFolder m_folder;
    std::filesystem::path m_path = m_folder.path() / "config.ini";
    CountingDataFileReader m_reader;
};

TEST_F(IniReadScopeTest, AFileJustWrittenIsReadOnceForEveryKeyOfTheOperation) {
    const auto readAll = [&] {
        const IniFile kept(m_path);
        for (int k = 0; k < kKeys; ++k) {
            const auto key = u"K" + formatDecimal(k);
            EXPECT_EQ(IniFile(m_path).readInt(u"S", key, 4), k);
            EXPECT_EQ(kept.readInt(u"S", key, 4), k);
            EXPECT_EQ(kept.snapshot().readInt(u"S", key, 4), k);
        }
    };
    readAll();
    EXPECT_GE(m_reader.reads(m_path), 2 * kKeys) << "without a scope: a read per key";

    m_reader.reset();
    {
        const IniReadScope operation;
        readAll();
        {
            const IniReadScope inner; // joins the outer scope
            readAll();
        }
        readAll();
    }
    EXPECT_EQ(m_reader.reads(m_path), 1);
}

TEST_F(IniReadScopeTest, TheOperationSeesItsOwnWritesAndOtherProgramsChanges) {
    const IniReadScope operation;
    EXPECT_EQ(read(u"K1"), 1);

    // Two writes of the same length in a row may leave a file with the inode, size and times
    // of the one parsed first; a write of this process still counts as a change.
    IniFile(m_path).writeString(u"S", u"K1", u"7");
    IniFile(m_path).writeString(u"S", u"K1", u"1");
    IniFile(m_path).writeString(u"S", u"K1", u"8");
    EXPECT_EQ(read(u"K1"), 8);

    replaceAsAnotherProgram(m_path, "[S]\r\nK1=42\r\n");
    EXPECT_EQ(read(u"K1"), 42);
    EXPECT_EQ(read(u"K2"), 0);

    std::filesystem::remove(m_path);
    EXPECT_EQ(read(u"K1"), 0);
}

TEST_F(IniReadScopeTest, AChangeStillReadsWhatItChangesUnderTheFileLock) {
    const IniReadScope operation;
    EXPECT_EQ(read(u"K3"), 3);
    const int before = m_reader.reads(m_path);
    // Another program writes between the operation's read and its change.
    replaceAsAnotherProgram(m_path, "[S]\r\nK3=3\r\nOTHER=5\r\n");
    {
        IniTransaction edit(m_path);
        EXPECT_EQ(m_reader.reads(m_path), before + 1);
        EXPECT_TRUE(edit.document().value(u"S", u"OTHER").has_value());
        EXPECT_EQ(IniFile(m_path).readInt(u"S", u"OTHER", 4), 5);
        ASSERT_TRUE(edit.setValue(u"S", u"K3", u"9"));
        ASSERT_TRUE(edit.commit());
    }
    EXPECT_EQ(read(u"K3"), 9);
    EXPECT_EQ(read(u"OTHER"), 5);
}

} // namespace
} // namespace vel
