// The malformed entries of the skin files read in one start, counted per file, so the window
// tells them once in one message instead of stopping the start with a box per entry.
#pragma once

#include "core/skin/skin_loader.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vel {

class SkinProblems {
public:
    SkinProblems() = default;
    SkinProblems(const SkinProblems&) = delete;
    SkinProblems& operator=(const SkinProblems&) = delete;

    // The handler for one file's loader; it counts that file's malformed entries here, so this
    // object must outlive the loading.
    SkinMalformedHandler handlerFor(const std::filesystem::path& file);

    bool empty() const noexcept { return m_files.empty(); }

    // "Error INI！" and one line per file with its name and how many of its entries are malformed.
    std::u16string message(int language) const;

private:
    std::vector<std::pair<std::filesystem::path, int>> m_files;
};

} // namespace vel
