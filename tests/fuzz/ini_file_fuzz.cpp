// IniFile on arbitrary file contents: reading never fails, and a write changes only the key
// written. Every value another key read before the write reads the same after it. The same
// holds for several writes made in one IniTransaction, which reach the file only at commit.
#include "core/settings/ini_file.h"
#include "core/settings/ini_transaction.h"
#include "core/settings/text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The same limit is used in every snapshot and in every comparison, so values before and after a
// write are read alike.
constexpr std::size_t kReadLength = 256;

// One file per fuzzing process, in a fresh temporary folder with a random name so processes
// running side by side do not share it; every input overwrites that same file.
const std::filesystem::path& workFile() {
    static const std::filesystem::path file = [] {
        std::random_device random;
        auto folder = std::filesystem::temp_directory_path() /
                      ("vel-ini-fuzz-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder);
        return folder / "config.ini";
    }();
    return file;
}

struct Entry {
    std::u16string section;
    std::u16string key;
    std::u16string value;
};

// Records every key of every section with its value, so reads after a write can be compared with
// them.
std::vector<Entry> snapshot(const vel::IniFile& ini) {
    std::vector<Entry> entries;
    for (const auto& section : ini.sectionNames()) {
        for (const auto& key : ini.keyNames(section)) {
            entries.push_back({section, key, ini.readString(section, key, kReadLength)});
        }
    }
    return entries;
}

// The raw bytes, used to show that the file is untouched while a transaction is open.
std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& path = workFile();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vel::IniFile ini(path);
    const auto before = snapshot(ini);
    const auto sections = ini.sectionNames();
    // The first section with a name, or a new one.
    std::u16string section = u"Fuzz";
    // Tells whether the key goes into a section the file already had; only a new section may add
    // exactly one to the section count. The first section with a non-empty name is kept.
    bool existing = false;
    for (const auto& name : sections) {
        if (!name.empty() && !existing) {
            section = name;
            existing = true;
        }
    }
    constexpr char16_t kKey[] = u"VEL_FUZZ_KEY";

    // The value is stored as text and must read back as the number 42.
    check(ini.writeString(section, kKey, u"42"));
    check(ini.readInt(section, kKey, 4) == 42);
    check(ini.sectionNames().size() == sections.size() + (existing ? 0 : 1));
    // Every earlier key except the one written must read the same; the skip matches names without
    // regard to case, as the file's own entries may differ in case from kKey.
    for (const auto& entry : before) {
        if (vel::equalsIgnoreCase(entry.section, section) &&
            vel::equalsIgnoreCase(entry.key, kKey)) {
            continue;
        }
        check(ini.readString(entry.section, entry.key, kReadLength) == entry.value);
    }

    // Two more keys in one transaction: the file is unchanged until the commit.
    const auto afterOne = snapshot(ini);
    const auto bytesBefore = bytesOf(path);
    {
        // While the transaction is open, writes through ini are readable through ini but leave the
        // file's bytes unchanged until commit.
        vel::IniTransaction edit(path);
        check(edit.ok());
        check(ini.writeString(section, u"VEL_FUZZ_A", u"a"));
        check(ini.writeString(u"VelFuzzNew", u"VEL_FUZZ_B", u"b"));
        check(ini.readString(u"VelFuzzNew", u"VEL_FUZZ_B", 4) == u"b");
        check(bytesOf(path) == bytesBefore);
        check(edit.commit());
    }
    check(ini.readString(section, u"VEL_FUZZ_A", 4) == u"a");
    check(ini.readString(u"VelFuzzNew", u"VEL_FUZZ_B", 4) == u"b");
    // Skips key A and all of the new section, which did not exist in afterOne's view.
    for (const auto& entry : afterOne) {
        if (vel::equalsIgnoreCase(entry.section, section) &&
            vel::equalsIgnoreCase(entry.key, u"VEL_FUZZ_A")) {
            continue;
        }
        if (vel::equalsIgnoreCase(entry.section, u"VelFuzzNew")) {
            continue;
        }
        check(ini.readString(entry.section, entry.key, kReadLength) == entry.value);
    }
    return 0;
}
