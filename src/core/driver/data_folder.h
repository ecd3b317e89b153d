// Where a run keeps its data (config.ini, skins, macro files): the folder given on the
// command line, else the program's own folder when config.ini lies there (portable), else
// the per-user folder, filled from the installed factory data on first use.
#pragma once

#include <filesystem>
#include <string>

namespace vel {

struct DataFolderInputs {
    std::filesystem::path dataDirOption;    // --data-dir; empty when not given
    std::filesystem::path executableFolder; // the folder of the running program
    std::filesystem::path xdgDataHome;      // $XDG_DATA_HOME; empty when unset
    std::filesystem::path home;             // $HOME
    std::filesystem::path factoryFolder;    // installed factory data; only ever read
};

enum class DataFolderKind { Option, Portable, PerUser };

struct DataFolder {
    std::filesystem::path folder;
    DataFolderKind kind = DataFolderKind::Option;
    bool seeded = false; // the per-user folder was filled from the factory data just now
    std::string error;   // empty on success
};

// error names the folder or file when the run cannot use it: a --data-dir that is no folder or
// has no config.ini, a per-user folder that cannot be made, a config.ini that is no regular
// file or is over the size limit.
DataFolder resolveDataFolder(const DataFolderInputs& inputs);

// The factory data of an installed program: fromBin (the data folder as the configured prefix
// lays it out, seen from its bin folder, e.g. ../share/vel-tamsel) taken from the folder the
// program runs from. So a tree installed under another prefix than the configured one (a
// package's /usr, `cmake --install --prefix DIR`) finds its own data. configured (the absolute
// folder of the configured prefix) when the program's folder is unknown.
std::filesystem::path installedFactoryFolder(const std::filesystem::path& executableFolder,
                                             const std::filesystem::path& fromBin,
                                             const std::filesystem::path& configured);

} // namespace vel
