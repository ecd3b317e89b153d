// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace vel {

// Owns one uniquely named folder for a test's lifetime and deletes it, with all its contents, when
// destroyed; copying is deleted so only one object ever removes it.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        // Retries with new random names until create_directory reports it made the folder itself,
        // so an existing folder is never reused.
        for (;;) {
            m_path = base / ("vel-test-" + std::to_string(random()) + std::to_string(random()));
            if (std::filesystem::create_directory(m_path)) {
                break;
            }
        }
    }
    ~TempFolder() {
        // The error goes into an error_code so the destructor never throws; a failed removal
        // leaves the folder behind.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace vel
