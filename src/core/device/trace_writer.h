// One line per event that crosses to the mouse or to the desktop, with the time since the
// start, so a person or a script can follow a run:
//   +0.000 > 07 10 01 01 00 00 ...   feature report (whole report, lower-case hex)
//   +0.004 < 06 f4 00 00 ...         input report
//   +0.020 move +10 +0               pointer move injected by the host
//   +0.020 launch calculator         program started
//   +0.021 system pointer-speed 10   desktop setting written
//   +0.030 open https://...          web address opened (the vendor's)
//   +0.000 injector uinput           how pointer moves reach the desktop (none: dropped)
//   +0.001 priority rtkit            how the macro workers were raised (rr, rtkit or nice)
//   +0.200 focus xclock profile 2    the profile of the program in focus is sent
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <span>
#include <string_view>

namespace vel {

class TraceWriter {
public:
    // Time since the start of the trace.
    using Elapsed = std::function<std::chrono::steady_clock::duration()>;

    // Times are taken from the steady clock, counted from construction.
    explicit TraceWriter(std::ostream& out);
    TraceWriter(std::ostream& out, Elapsed elapsed);

    void featureReport(std::span<const std::uint8_t> report);
    void inputReport(std::span<const std::uint8_t> report);
    void move(std::int32_t dx, std::int32_t dy);
    void launch(std::string_view program);
    // An address handed to the desktop's web opener.
    void openUrl(std::string_view url);
    void system(std::string_view setting, std::int64_t value);
    void injector(std::string_view name);
    void priority(std::string_view granted);
    // Before the reports of a profile that follows the program in focus.
    void focusProfile(std::string_view program, int profile);

private:
    void writeLine(std::string_view text);
    void writeReport(char direction, std::span<const std::uint8_t> report);

    std::ostream& m_out;
    Elapsed m_elapsed;
    // Lines come from the UI thread and both workers; each line is written whole.
    std::mutex m_lock;
};

} // namespace vel
