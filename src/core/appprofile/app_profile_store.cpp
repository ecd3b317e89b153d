/*
 * Reads and rewrites the rules file in the data folder. load turns readDataFile's state into a
 * result: a missing file gives empty rules and no error, a regular file is parsed, and any other
 * state gives empty rules with the reader's error. add and remove go through change, which holds
 * DataFileLock over the read, the edit and replaceDataFile, so a change made elsewhere cannot slip
 * in between read and write.
 */
#include "core/appprofile/app_profile_store.h"

#include "core/settings/data_file.h"
#include "core/settings/data_file_lock.h"
#include "core/settings/profile_number.h"

namespace vel {

AppProfileStore::AppProfileStore(const std::filesystem::path& dataFolder)
    : m_path(dataFolder / kAppProfilesFileName) {}

AppProfileLoad AppProfileStore::load() const {
    DataFileContents contents = readDataFile(m_path);
    switch (contents.status.state) {
    case DataFileState::Missing:
        return {};
    case DataFileState::Regular:
        return {AppProfileRules::parse(contents.bytes), {}};
    default:
        return {{}, contents.status.error};
    }
}

template <typename Edit> AppProfileChange AppProfileStore::change(Edit&& edit) {
    const DataFileLock lock(m_path);
    AppProfileLoad loaded = load();
    if (!loaded.error.empty()) {
        return {false, loaded.error};
    }
    // An edit that reports no change writes nothing and returns neither a change nor an error.
    if (!edit(loaded.rules)) {
        return {};
    }
    std::string error = replaceDataFile(m_path, loaded.rules.text());
    return {error.empty(), std::move(error)};
}

AppProfileChange AppProfileStore::add(std::string_view program, int profile) {
    if (std::string problem = appProgramNameProblem(program); !problem.empty()) {
        return {false, std::move(problem)};
    }
    if (!isUserProfile(profile)) {
        return {false, kProfileNumberRange};
    }
    return change([&](AppProfileRules& rules) {
        const std::string before = rules.text();
        rules.set(program, profile);
        // Setting a program to the profile it already has, spelled as in the file and without
        // duplicates, leaves the text equal, so nothing is written.
        return rules.text() != before;
    });
}

AppProfileChange AppProfileStore::remove(std::string_view program) {
    return change([&](AppProfileRules& rules) { return rules.remove(program); });
}

} // namespace vel
