/*
 * Checks AppProfileStore, which keeps rules in app_profiles.ini inside the folder it is given.
 * add() and remove() report whether the file changed plus an error string, and load() returns the
 * rules with an error string. Invalid rules and an unusable file path leave the disk untouched and
 * report errors. Several store objects writing the same folder from separate threads must keep
 * every rule.
 */
#include "core/appprofile/app_profile_store.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace vel {
namespace {

// Reads the file's raw bytes so the test sees line endings exactly as written.
std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AppProfileStoreTest, AddsChangesAndRemovesRulesInTheirOwnFile) {
    const TempFolder folder;
    AppProfileStore store(folder.path());
    EXPECT_EQ(store.path(), folder.path() / "app_profiles.ini");
    // A missing file loads as no rules and no error.
    EXPECT_TRUE(store.load().rules.rules().empty());
    EXPECT_EQ(store.load().error, "");

    EXPECT_TRUE(store.add("firefox", 2).changed);
    EXPECT_TRUE(store.add("Steam", 4).changed);
    // Adding FIREFOX replaces the firefox rule in place, taking the new spelling and profile.
    // Adding it again with the same profile reports no change.
    EXPECT_TRUE(store.add("FIREFOX", 3).changed);
    EXPECT_FALSE(store.add("FIREFOX", 3).changed);
    EXPECT_EQ(bytesOf(store.path()), "[Programs]\nFIREFOX=3\nSteam=4\n");

    EXPECT_TRUE(store.remove("steam").changed);
    const auto missing = store.remove("steam");
    EXPECT_FALSE(missing.changed);
    EXPECT_EQ(missing.error, "");
    EXPECT_EQ(store.load().rules.rules(), (std::vector<AppProfileRule>{{"FIREFOX", 3}}));
    // The store writes only its own file and creates no config.ini beside it.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "config.ini"));
}

TEST(AppProfileStoreTest, BadRulesAndBadFilesWriteNothing) {
    const TempFolder folder;
    AppProfileStore store(folder.path());
    // Profiles 0 and 6 fall outside the accepted range, and the empty name and a=b are names the
    // file cannot hold.
    for (const auto& [program, profile] :
         {std::pair<std::string, int>{"firefox", 0}, {"firefox", 6}, {"", 1}, {"a=b", 1}}) {
        const auto change = store.add(program, profile);
        EXPECT_FALSE(change.changed);
        EXPECT_NE(change.error, "") << program << " " << profile;
    }
    EXPECT_FALSE(std::filesystem::exists(store.path()));

    // A folder where the file should be: an error naming it, for reads and writes alike.
    std::filesystem::create_directory(store.path());
    // With a directory at the file's path, the errors name the file and the directory is left in
    // place.
    EXPECT_NE(store.load().error.find("app_profiles.ini"), std::string::npos);
    EXPECT_NE(store.add("firefox", 1).error.find("app_profiles.ini"), std::string::npos);
    EXPECT_NE(store.remove("firefox").error, "");
    EXPECT_TRUE(std::filesystem::is_directory(store.path()));
}

// Writers in parallel each read under the lock, so no rule is lost to another writer.
TEST(AppProfileStoreTest, ParallelWritersLoseNoRule) {
    const TempFolder folder;
    constexpr int kWriters = 4;
    constexpr int kRulesEach = 15;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // Each thread builds its own store, so writers share only the file itself.
        writers.emplace_back([&folder, w] {
            AppProfileStore store(folder.path());
            for (int i = 0; i < kRulesEach; ++i) {
                EXPECT_EQ(
                    store.add("p" + std::to_string(w) + "-" + std::to_string(i), 1 + i % 5).error,
                    "");
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    const auto rules = AppProfileStore(folder.path()).load().rules;
    // 4 writers times 15 rules gives 60. The last rule of writer 3, p3-14, has profile 1 + 14 % 5
    // = 5.
    EXPECT_EQ(rules.rules().size(), static_cast<std::size_t>(kWriters * kRulesEach));
    EXPECT_EQ(rules.profileFor("p3-14"), 5);
}

} // namespace
} // namespace vel
