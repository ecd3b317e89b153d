// The floor of the command-line benchmark: the least a command that reports the settings must
// do. It reads and parses config.ini once with the project's own IniFile and prints the
// current profile's keys, and reads nothing else (no skin file, no macro file).
//   vel_config_floor DATA_DIR
#include "core/settings/ini_file.h"
#include "core/settings/text.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vel_config_floor DATA_DIR\n");
        return 64;
    }
    const vel::IniFile config =
        vel::IniFile(std::filesystem::path(argv[1]) / "config.ini").snapshot();
    const auto current = config.readString(u"Init", u"CurConfig", 4);
    const auto section = u"Config" + current;
    std::printf("profile=%s\n", vel::utf16ToUtf8(current).c_str());
    for (const auto& key : config.keyNames(section)) {
        std::printf("%s=%s\n", vel::utf16ToUtf8(key).c_str(),
                    vel::utf16ToUtf8(config.readString(section, key, 9)).c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
