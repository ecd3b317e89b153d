/*
 * Formats each event as one text line prefixed with the elapsed time, then writes the line to the
 * stream whole under a lock and flushes it.
 */
#include "core/device/trace_writer.h"

#include <string>

namespace vel {

// The lambda captures the start time at construction, so times count from here.
TraceWriter::TraceWriter(std::ostream& out)
    : TraceWriter(out, [start = std::chrono::steady_clock::now()] {
          return std::chrono::steady_clock::now() - start;
      }) {}

TraceWriter::TraceWriter(std::ostream& out, Elapsed elapsed)
    : m_out(out), m_elapsed(std::move(elapsed)) {}

void TraceWriter::writeLine(std::string_view text) {
    // Seconds, a dot, then milliseconds padded to three digits: 1234 ms gives "+1.234 ", 5 ms
    // gives "+0.005 ".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_elapsed()).count();
    const auto fraction = std::to_string(ms % 1000);
    std::string line = "+" + std::to_string(ms / 1000) + "." +
                       std::string(3 - fraction.size(), '0') + fraction + " ";
    line.append(text);
    line.push_back('\n');
    // The line is built before the lock is taken; only the write and flush are serialized, and the
    // flush makes each line visible as soon as it is written.
    std::lock_guard lock(m_lock);
    m_out << line;
    m_out.flush();
}

void TraceWriter::writeReport(char direction, std::span<const std::uint8_t> report) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(1, direction);
    // Each byte becomes a space and two lower-case hex digits: 0x07 gives " 07".
    for (const std::uint8_t byte : report) {
        text.push_back(' ');
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0x0f]);
    }
    writeLine(text);
}

void TraceWriter::featureReport(std::span<const std::uint8_t> report) {
    writeReport('>', report);
}

void TraceWriter::inputReport(std::span<const std::uint8_t> report) {
    writeReport('<', report);
}

void TraceWriter::move(std::int32_t dx, std::int32_t dy) {
    // Zero and positive values get a plus, negatives keep their own minus: move(10, -3) writes
    // "move +10 -3".
    auto signedText = [](std::int32_t v) { return (v < 0 ? "" : "+") + std::to_string(v); };
    writeLine("move " + signedText(dx) + " " + signedText(dy));
}

void TraceWriter::launch(std::string_view program) {
    writeLine("launch " + std::string(program));
}

void TraceWriter::focusProfile(std::string_view program, int profile) {
    writeLine("focus " + std::string(program) + " profile " + std::to_string(profile));
}

void TraceWriter::openUrl(std::string_view url) {
    writeLine("open " + std::string(url));
}

void TraceWriter::injector(std::string_view name) {
    writeLine("injector " + std::string(name));
}

void TraceWriter::priority(std::string_view granted) {
    writeLine("priority " + std::string(granted));
}

void TraceWriter::system(std::string_view setting, std::int64_t value) {
    writeLine("system " + std::string(setting) + " " + std::to_string(value));
}

} // namespace vel
