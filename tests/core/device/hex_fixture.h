// Reads a fixture of hex bytes; '#' starts a comment that runs to the end of the line.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vel::test {

inline std::vector<std::uint8_t> readHexFixture(const std::string& name) {
    std::ifstream in(std::string(VEL_FIXTURES_DIR) + "/device/" + name);
    std::vector<std::uint8_t> bytes;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return bytes;
}

} // namespace vel::test
