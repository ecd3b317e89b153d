// Stands between the core and the disk for the life of a test and counts the reads of each
// data file, so a test can tell how often an operation read (and so parsed) a file.
#pragma once

#include "core/settings/data_file.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace vel {

class CountingDataFileReader final : public DataFileReader {
public:
    CountingDataFileReader() : m_previous(useDataFileReader(this)) {}
    ~CountingDataFileReader() override { useDataFileReader(m_previous); }
    CountingDataFileReader(const CountingDataFileReader&) = delete;
    CountingDataFileReader& operator=(const CountingDataFileReader&) = delete;

    DataFileContents read(const std::filesystem::path& path) override {
        {
            const std::lock_guard lock(m_mutex);
            ++m_reads[path.lexically_normal().string()];
        }
        return readDataFileFromDisk(path);
    }

    int reads(const std::filesystem::path& path) const {
        const std::lock_guard lock(m_mutex);
        const auto it = m_reads.find(path.lexically_normal().string());
        return it == m_reads.end() ? 0 : it->second;
    }

    // Every file read, with its count.
    std::map<std::string, int> all() const {
        const std::lock_guard lock(m_mutex);
        return m_reads;
    }

    void reset() {
        const std::lock_guard lock(m_mutex);
        m_reads.clear();
    }

private:
    DataFileReader* m_previous;
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_reads;
};

} // namespace vel
