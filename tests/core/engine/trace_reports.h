// Reading the trace in tests: a text buffer the workers write while the test reads it, and the
// feature reports of a trace in short form.
#pragma once

#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace vel::test {

// The feature reports of a trace, in short: "keys 04 00 00 00 00 00", "buttons ff",
// "consumer 00 cd", or the command byte.
inline std::vector<std::string> sentReports(const std::string& trace) {
    std::vector<std::string> reports;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        const auto at = line.find(" > ");
        if (at == std::string::npos) {
            continue;
        }
        std::istringstream hex(line.substr(at + 3));
        std::vector<std::string> bytes;
        std::string byte;
        while (hex >> byte) {
            bytes.push_back(byte);
        }
        if (bytes.size() < 8) {
            reports.push_back("short");
        } else if (bytes[1] == "15") {
            reports.push_back("keys " + bytes[2] + " " + bytes[3] + " " + bytes[4] + " " +
                              bytes[5] + " " + bytes[6] + " " + bytes[7]);
        } else if (bytes[1] == "16") {
            reports.push_back("buttons " + bytes[3]);
        } else if (bytes[1] == "17") {
            reports.push_back("consumer " + bytes[2] + " " + bytes[3]);
        } else {
            reports.push_back("command " + bytes[1]);
        }
    }
    return reports;
}

// A string stream the workers write through the trace while the test reads it.
class SharedTextBuffer final : public std::streambuf {
public:
    std::string text() const {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_text.clear();
    }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        std::lock_guard lock(m_mutex);
        m_text.append(data, static_cast<std::size_t>(count));
        return count;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            std::lock_guard lock(m_mutex);
            m_text.push_back(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

} // namespace vel::test
