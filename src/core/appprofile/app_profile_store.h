// The rules file in the data folder, beside config.ini but apart from it, so an import of a
// shared settings file does not replace a user's rules. Every change takes the file's lock,
// reads the file as it is now, changes only its rule and replaces the file once, so the
// window and vel-tamsel-ctl changing rules at the same time lose neither change.
#pragma once

#include "core/appprofile/app_profile_rules.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vel {

struct AppProfileLoad {
    AppProfileRules rules; // empty when the file is missing or cannot be read
    std::string error;     // a message naming the file, when it is there but cannot be read
};

struct AppProfileChange {
    bool changed = false; // false also for a remove of a program without a rule
    std::string error;    // nothing was written when set
};

class AppProfileStore {
public:
    explicit AppProfileStore(const std::filesystem::path& dataFolder);

    const std::filesystem::path& path() const noexcept { return m_path; }

    AppProfileLoad load() const;
    // program must pass appProgramNameProblem and profile be 1-5; a bad one is an error and
    // nothing is written.
    AppProfileChange add(std::string_view program, int profile);
    AppProfileChange remove(std::string_view program);

private:
    template <typename Edit> AppProfileChange change(Edit&& edit);

    std::filesystem::path m_path;
};

} // namespace vel
