#include "core/driver/data_folder.h"

#include <system_error>

#include "core/settings/data_file.h"
#include "core/settings/ini_read_scope.h"

namespace vel {

namespace {

constexpr char kConfigFileName[] = "config.ini";
constexpr char kUserFolderName[] = "vel-tamsel";

bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Copies the factory tree without replacing anything the user has, config.ini last, so a
// first run cut short is completed by the next one.
std::string seedFrom(const std::filesystem::path& factory, const std::filesystem::path& target) {
    std::error_code error;
    if (!std::filesystem::is_directory(factory, error)) {
        return "no factory data in " + factory.string();
    }
    std::filesystem::create_directories(target, error);
    if (error) {
        return "cannot create " + target.string() + ": " + error.message();
    }
    std::filesystem::directory_iterator it(factory, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const auto& source = it->path();
        if (source.filename() == kConfigFileName) {
            continue;
        }
        std::error_code copyError;
        std::filesystem::copy(source, target / source.filename(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::skip_existing,
                              copyError);
        if (copyError) {
            return "cannot copy " + source.string() + ": " + copyError.message();
        }
    }
    if (error) {
        return "cannot read " + factory.string() + ": " + error.message();
    }
    if (isFile(factory / kConfigFileName)) {
        std::filesystem::copy_file(factory / kConfigFileName, target / kConfigFileName,
                                   std::filesystem::copy_options::skip_existing, error);
        if (error) {
            return "cannot copy " + (factory / kConfigFileName).string() + ": " + error.message();
        }
    }
    return {};
}

// A mistyped folder must not run as an empty one: that would send the all-zero profile 0.
std::string checkGivenFolder(const std::filesystem::path& folder) {
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status)) {
        return "--data-dir " + folder.string() + ": no such folder";
    }
    if (!std::filesystem::is_directory(status)) {
        return "--data-dir " + folder.string() + ": not a folder";
    }
    if (statDataFile(folder / kConfigFileName).state == DataFileState::Missing) {
        return "--data-dir " + folder.string() + ": no " + kConfigFileName + " in it";
    }
    return {};
}

// The settings file must be one the run can use; anything else in its place, or a file the
// user may not read, is an error rather than a run on all-zero settings.
// Within an operation the read that tells is the one its settings come from.
std::string checkConfigFile(const std::filesystem::path& folder) {
    const auto path = folder / kConfigFileName;
    auto scoped = IniReadScope::readStatusOf(path);
    const auto status = scoped ? std::move(*scoped) : readDataFile(path).status;
    switch (status.state) {
    case DataFileState::Regular:
        return {};
    case DataFileState::Missing:
        return (folder / kConfigFileName).string() + " is missing";
    case DataFileState::NotRegular:
    case DataFileState::TooLarge:
    case DataFileState::Unreadable:
        break;
    }
    return status.error;
}

DataFolder resolveIn(const DataFolderInputs& inputs) {
    DataFolder result;
    if (!inputs.dataDirOption.empty()) {
        result.folder = inputs.dataDirOption;
        result.kind = DataFolderKind::Option;
        result.error = checkGivenFolder(result.folder);
        return result;
    }
    if (!inputs.executableFolder.empty() && isFile(inputs.executableFolder / kConfigFileName)) {
        result.folder = inputs.executableFolder;
        result.kind = DataFolderKind::Portable;
        return result;
    }
    result.kind = DataFolderKind::PerUser;
    // A relative $XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
    if (inputs.xdgDataHome.is_absolute()) {
        result.folder = inputs.xdgDataHome / kUserFolderName;
    } else if (!inputs.home.empty()) {
        result.folder = inputs.home / ".local" / "share" / kUserFolderName;
    } else {
        result.error = "no data folder: neither XDG_DATA_HOME nor HOME is set";
        return result;
    }
    if (isFile(result.folder / kConfigFileName)) {
        return result;
    }
    result.error = seedFrom(inputs.factoryFolder, result.folder);
    result.seeded = result.error.empty();
    return result;
}

} // namespace

std::filesystem::path installedFactoryFolder(const std::filesystem::path& executableFolder,
                                             const std::filesystem::path& fromBin,
                                             const std::filesystem::path& configured) {
    if (executableFolder.empty() || !executableFolder.is_absolute() || fromBin.empty()) {
        return configured;
    }
    return (executableFolder / fromBin).lexically_normal();
}

DataFolder resolveDataFolder(const DataFolderInputs& inputs) {
    auto result = resolveIn(inputs);
    if (result.error.empty()) {
        result.error = checkConfigFile(result.folder);
    }
    return result;
}

} // namespace vel
