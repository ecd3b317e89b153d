// The group list file "macroGrp.ini" with arbitrary contents: loading never fails, only names
// that have a group file are kept, and what saveGroupList writes loads back as the same list.
#include "core/macros/group_name.h"
#include "core/macros/macro_groups.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

const std::filesystem::path& workFolder() {
    static const std::filesystem::path folder = [] {
        std::random_device random;
        auto path = std::filesystem::temp_directory_path() /
                    ("vel-group-fuzz-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path);
        // Files for the names a corpus entry may list.
        for (const char* name : {"A", "B", "Games", "lead", "x y"}) {
            std::ofstream(path / (std::string(name) + ".dat"));
        }
        return path;
    }();
    return folder;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = workFolder();
    {
        std::ofstream out(folder / "macroGrp.ini", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vel::MacroGroups groups;
    vel::GroupMacroTable table;
    groups.loadGroupList(folder, table);
    check(groups.groupCount <= vel::MacroGroups::kMaxGroups);
    for (std::size_t g = 0; g < groups.groupCount; ++g) {
        check(vel::checkGroupName(groups.groupNames[g]) == vel::GroupNameCheck::Valid);
        check(!groups.groupFile(folder, g).empty());
    }
    groups.loadMacroNames(folder);
    groups.rebuildRows();

    check(groups.saveGroupList(folder));
    vel::MacroGroups again;
    again.loadGroupList(folder, table);
    check(again.groupCount == groups.groupCount);
    check(again.groupNames == groups.groupNames);
    return 0;
}
