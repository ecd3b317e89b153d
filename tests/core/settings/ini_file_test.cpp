/*
 * Tests IniFile against fixtures and hand-made bytes: the lookup rules (case-blind names, quote
 * stripping, length limits, first duplicate wins), listing in file order, writes that change one
 * line or append in the right place, keeping each file's encoding and line ends, and failure,
 * permissions, links and concurrent writers. Fixtures are copied into the TempFolder before any
 * write, so the shared fixture files stay unchanged.
 */
#include "core/settings/ini_file.h"

#include "core/settings/text.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace vel {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VEL_FIXTURES_DIR) / "settings";

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Two bytes per code unit, low byte first: u'ş' (U+015F) becomes 0x5F then 0x01.
std::string utf16Le(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

class IniFileTest : public ::testing::Test {
protected:
    // Writing tests work on this copy, never on the fixture itself.
    std::filesystem::path copyFixture(const char* name) {
        const auto target = m_folder.path() / name;
        std::filesystem::copy_file(kFixtures / name, target);
        return target;
    }
    TempFolder m_folder;
};

TEST_F(IniFileTest, ReadsWithTheProfileStringRules) {
    const IniFile ini(kFixtures / "crlf_comments.ini");
    struct Case {
        const char16_t* section;
        const char16_t* key;
        std::size_t length;
        std::u16string expected;
    };
    // length caps the characters returned: K0 holds 12345, so 4 gives 1234; names match in any
    // case; enclosing quotes are stripped while a lone opening quote is kept; of duplicate keys
    // the first wins.
    const Case cases[] = {
        {u"init", u"curconfig", 4, u"3abc"},
        {u"Init", u"CurConfig", 1, u"3"},
        {u"Config1", u"K0", 4, u"1234"},
        {u"Config1", u"K0", 100, u"12345"},
        {u"CONFIG1", u"quoted", 100, u"  spaced value "},
        {u"Config1", u"Single", 100, u"x"},
        {u"Config1", u"Half", 100, u"\"open"},
        {u"Config1", u"dup", 100, u"first"},
        {u"Config1", u"Late", 100, u""},
        {u"Config1", u"UNKNOWN_KEY", 100, u"kept"},
        {u"Config1", u"missing", 100, u""},
        {u"Missing", u"K0", 100, u""},
        {u"Spaced Section", u"a", 100, u"1"},
        {u"", u"orphan", 100, u""},
        {u"Init", u"orphan", 100, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.section) + "/" + utf16ToUtf8(c.key));
        EXPECT_EQ(ini.readString(c.section, c.key, c.length), c.expected);
    }
    // readInt parses the leading digits of the capped text, so 3abc gives 3, and a value that
    // starts with a quote or a space gives 0.
    EXPECT_EQ(ini.readInt(u"Init", u"CurConfig", 4), 3);
    EXPECT_EQ(ini.readInt(u"Config1", u"K0", 4), 1234);
    EXPECT_EQ(ini.readInt(u"Config1", u"Quoted", 4), 0);
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndListsNothing) {
    // A missing file is not an error for reads: every lookup comes back empty or 0.
    const IniFile ini(m_folder.path() / "absent.ini");
    EXPECT_EQ(ini.readString(u"Init", u"CurConfig", 4), u"");
    EXPECT_EQ(ini.readInt(u"Init", u"CurConfig", 4), 0);
    EXPECT_TRUE(ini.sectionNames().empty());
    EXPECT_TRUE(ini.keyNames(u"Init").empty());
}

TEST_F(IniFileTest, ListsSectionsAndKeysInFileOrder) {
    const IniFile ini(kFixtures / "crlf_comments.ini");
    EXPECT_EQ(ini.sectionNames(),
              (std::vector<std::u16string>{u"Init", u"Config1", u"Spaced Section"}));
    // Lookup is case-blind, yet listing returns names as spelled in the file, duplicates included.
    EXPECT_EQ(ini.keyNames(u"config1"),
              (std::vector<std::u16string>{u"k0", u"Quoted", u"Single", u"Half", u"Dup", u"DUP",
                                           u"UNKNOWN_KEY"}));
}

TEST_F(IniFileTest, WriteReplacesInPlaceAndKeepsEveryOtherLine) {
    const auto path = copyFixture("crlf_comments.ini");
    const auto before = bytesOf(path);
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString(u"CONFIG1", u"K0", u"7"));
    ASSERT_TRUE(ini.writeString(u"Config1", u"dup", u"third"));

    auto expected = before;
    // Only the value changes: the key keeps its spelling k0 though written as K0, and writing dup
    // hits Dup, the first of the duplicates.
    expected.replace(expected.find("k0=12345"), 8, "k0=7");
    expected.replace(expected.find("Dup=first"), 9, "Dup=third");
    EXPECT_EQ(bytesOf(path), expected);
    EXPECT_EQ(ini.readString(u"Config1", u"DUP", 100), u"third");
}

TEST_F(IniFileTest, WriteAppendsKeyToItsSectionAndSectionToTheEnd) {
    const auto path = copyFixture("crlf_comments.ini");
    const auto before = bytesOf(path);
    IniFile ini(path);
    ASSERT_TRUE(ini.writeInt(u"Init", u"NewKey", -5));
    ASSERT_TRUE(ini.writeInt(u"Config1", u"FIRE_TIME", 50));
    ASSERT_TRUE(ini.writeInt(u"spaced section", u"b", 2));
    ASSERT_TRUE(ini.writeInt(u"Config6", u"K0", 1));

    auto expected = before;
    // A new key goes after its section's last line, before the blank line that separates sections;
    // +2 skips the CRLF ending that line.
    expected.insert(expected.find("\r\n\r\n[Config1]") + 2, "NewKey=-5\r\n");
    expected.insert(expected.find("\r\n\r\n[config1]") + 2, "FIRE_TIME=50\r\n");
    // The spaced section comes last in the file, so its new key goes at the end, followed by the
    // new Config6 section.
    expected += "\r\nb=2\r\n[Config6]\r\nK0=1\r\n";
    EXPECT_EQ(bytesOf(path), expected);
}

TEST_F(IniFileTest, NewFileIsUtf8WithCrLf) {
    const auto path = m_folder.path() / "new.ini";
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString(u"Init", u"Title", u"SÜRÜCÜ"));
    ASSERT_TRUE(ini.writeInt(u"Init", u"VER_SEL", 1));
    // A new file is UTF-8 with no BOM and CRLF line ends.
    EXPECT_EQ(bytesOf(path), "[Init]\r\nTitle=S\xC3\x9CR\xC3\x9C\x43\xC3\x9C\r\nVER_SEL=1\r\n");
}

TEST_F(IniFileTest, Utf16LeWithBomIsReadAndWrittenBackInUtf16) {
    const auto path = copyFixture("utf16le_bom.ini");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(u"productname", u"PRODUCTNAME_CN", 34), u"Oyun Faresi Sürücüsü");
    EXPECT_EQ(ini.readInt(u"KEYNUM", u"KeyNum", 14), 5);

    ASSERT_TRUE(ini.writeString(u"PRODUCTNAME", u"PRODUCTNAME_EN", u"Fare ş"));
    ASSERT_TRUE(ini.writeInt(u"KEYMAP", u"K1_MAP", 1));
    const std::string expected =
        "\xFF\xFE" + utf16Le(u"[PRODUCTNAME]\r\nPRODUCTNAME_CN=Oyun Faresi Sürücüsü\r\n"
                             u"PRODUCTNAME_EN=Fare ş\r\n[KEYNUM]\r\nKeyNum=5\r\n"
                             u"[KEYMAP]\r\nK1_MAP=1\r\n");
    // The file stays UTF-16LE with its BOM, and the new key and section join in that encoding.
    EXPECT_EQ(bytesOf(path), expected);
}

TEST_F(IniFileTest, Utf8WithBomKeepsBomAndLfLineEnds) {
    const auto path = copyFixture("utf8_bom_lf.ini");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(u"Init", u"Title", 100), u"Fare ğüşiöç 加载");
    ASSERT_TRUE(ini.writeInt(u"Init", u"CurConfig", 2));
    ASSERT_TRUE(ini.writeInt(u"Config2", u"K0", 1));
    // The BOM and LF line ends stay, and the new lines use LF as well.
    EXPECT_EQ(bytesOf(path), "\xEF\xBB\xBF[Init]\nTitle=Fare \xC4\x9F\xC3\xBC\xC5\x9F"
                             "i\xC3\xB6\xC3\xA7 \xE5\x8A\xA0\xE8\xBD\xBD\nVER_SEL=0\n"
                             "CurConfig=2\n[Config2]\nK0=1\n");
}

TEST_F(IniFileTest, BytesThatAreNoUtf8SurviveAWriteElsewhere) {
    const auto path = m_folder.path() / "latin1.ini";
    writeBytes(path, "[A]\r\nname=Caf\xE9\r\nx=1\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.writeInt(u"A", u"x", 2));
    // Bytes that are not UTF-8 in one line survive a write of another key unchanged.
    EXPECT_EQ(bytesOf(path), "[A]\r\nname=Caf\xE9\r\nx=2\r\n");
}

TEST_F(IniFileTest, AWindowsFileWithoutBomKeepsItsTurkishText) {
    // "Oyun Faresi Şık" and "Işık" in the Turkish Windows code page.
    const auto path = m_folder.path() / "windows.ini";
    writeBytes(path, "[PRODUCTNAME]\r\nPRODUCTNAME_CN=Oyun Faresi \xDE\xFDk\r\n"
                     "; \xDD\xE7 \xD0\r\n[Config1]\r\nK0=1\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(u"PRODUCTNAME", u"PRODUCTNAME_CN", 34), u"Oyun Faresi Şık");
    ASSERT_TRUE(ini.writeString(u"PRODUCTNAME", u"PRODUCTNAME_EN", u"Işık 中"));
    ASSERT_TRUE(ini.writeInt(u"Config1", u"K0", 2));
    EXPECT_EQ(bytesOf(path), "[PRODUCTNAME]\r\nPRODUCTNAME_CN=Oyun Faresi \xDE\xFDk\r\n"
                             "; \xDD\xE7 \xD0\r\nPRODUCTNAME_EN=I\xFE\xFDk ?\r\n"
                             "[Config1]\r\nK0=2\r\n");
    // A character the code page lacks is stored as '?', so it also reads back as '?'.
    EXPECT_EQ(ini.readString(u"PRODUCTNAME", u"PRODUCTNAME_EN", 34), u"Işık ?");
}

TEST_F(IniFileTest, LoneCarriageReturnEndsALine) {
    const auto path = m_folder.path() / "mac.ini";
    writeBytes(path, "[A]\rx='1'\ry=2\r\n[B]\rz=3\r");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(u"A", u"x", 9), u"1");
    EXPECT_EQ(ini.readString(u"A", u"y", 9), u"2");
    EXPECT_EQ(ini.readString(u"B", u"z", 9), u"3");
    ASSERT_TRUE(ini.writeInt(u"B", u"w", 4));
    ASSERT_TRUE(ini.writeInt(u"A", u"v", 5));
    // A new line takes the line end of the line before it: v=5 follows y=2 and gets CRLF, w=4
    // follows z=3 and gets a lone CR; x's single quotes are stripped on read.
    EXPECT_EQ(bytesOf(path), "[A]\rx='1'\ry=2\r\nv=5\r[B]\rz=3\rw=4\r");
}

TEST_F(IniFileTest, FailedWriteLeavesTheFileAndNoTemporary) {
    const auto path = m_folder.path() / "missing-folder" / "config.ini";
    IniFile ini(path);
    // The parent folder doesn't exist, so the write fails and creates nothing.
    EXPECT_FALSE(ini.writeInt(u"Init", u"CurConfig", 1));
    EXPECT_FALSE(std::filesystem::exists(path));
    // An empty section name is refused.
    EXPECT_FALSE(IniFile(m_folder.path() / "x.ini").writeInt(u"", u"K", 1));
}

TEST_F(IniFileTest, WriteKeepsPermissionsAndReplacesTheTargetOfALink) {
    const auto real = m_folder.path() / "real.ini";
    writeBytes(real, "[A]\r\nx=1\r\n");
    std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    const auto link = m_folder.path() / "config.ini";
    std::filesystem::create_symlink(real, link);
    IniFile ini(link);
    ASSERT_TRUE(ini.writeInt(u"A", u"x", 2));
    // The link stays a link; the new bytes land in its target, which keeps owner read and write
    // only.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(bytesOf(real), "[A]\r\nx=2\r\n");
    EXPECT_EQ(std::filesystem::status(real).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Two threads rewrite the same file key by key; each write replaces the whole file, so
// without the per-path lock one thread's key would vanish under the other's rename.
TEST_F(IniFileTest, ConcurrentWritesOfDifferentKeysLoseNothing) {
    const auto path = m_folder.path() / "config.ini";
    constexpr int kRounds = 200;
    // Only this thread writes its key, so reading back anything but the value just written
    // means the other thread's rename dropped it.
    const auto writer = [](std::filesystem::path file, const char16_t* key, int* lost) {
        // Each thread has its own IniFile, so only the per-path lock stands between them.
        IniFile ini(std::move(file));
        for (int i = 1; i <= kRounds; ++i) {
            ini.writeInt(u"Config1", key, i);
            *lost += ini.readInt(u"Config1", key, 9) == i ? 0 : 1;
        }
    };
    int lostFirst = 0;
    int lostSecond = 0;
    // The second spelling of the path must still meet the same lock.
    std::thread first(writer, path, u"DPI_LEVEL", &lostFirst);
    std::thread second(writer, m_folder.path() / "." / "config.ini", u"USB_SPEED", &lostSecond);
    first.join();
    second.join();
    EXPECT_EQ(lostFirst, 0);
    EXPECT_EQ(lostSecond, 0);

    const IniFile ini(path);
    EXPECT_EQ(ini.readInt(u"Config1", u"DPI_LEVEL", 9), kRounds);
    EXPECT_EQ(ini.readInt(u"Config1", u"USB_SPEED", 9), kRounds);
    // Only the two written keys exist, with no leftovers.
    EXPECT_EQ(ini.keyNames(u"Config1").size(), 2u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(m_folder.path())) {
        ++files;
    }
    // A lone file in the folder means no temporary was left by either writer.
    EXPECT_EQ(files, 1u);
}

} // namespace
} // namespace vel
