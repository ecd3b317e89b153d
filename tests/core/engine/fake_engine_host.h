// An EngineHost over plain tables, for tests of the workers without the rest of the core.
#pragma once

#include "core/engine/engine_host.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace vel::test {

// Each indexed lookup is bounds-checked and returns 0 or false outside its table instead of
// reading past it. The methods that take m_mutex are the ones the workers may call while the test
// thread reads or changes the same tables.
class FakeEngineHost final : public EngineHost {
public:
    int macroStopMode() override { return stopMode.load(); }
    std::uint8_t playMacroMode(int button) override {
        std::lock_guard lock(m_mutex);
        if (button < 0 || button >= kButtonSlots) {
            return 0;
        }
        // The mode is read as the raw byte at kModeOffset of the button's stored macro, so it is
        // whatever the test wrote into that record.
        return buttons[static_cast<std::size_t>(button)].macro.bytes()[MacroRecord::kModeOffset];
    }
    int keyCount() override { return count; }
    bool copyButton(int button, Button& out) override {
        std::lock_guard lock(m_mutex);
        if (button < 0 || button >= kButtonSlots) {
            return false;
        }
        out = buttons[static_cast<std::size_t>(button)];
        return true;
    }
    bool copyBuiltinMacro(int slot, MacroRecord& out) override {
        if (slot < 0 || static_cast<std::size_t>(slot) >= builtins.size()) {
            return false;
        }
        out = builtins[static_cast<std::size_t>(slot)];
        return true;
    }
    int groupMacroCount(int group) override {
        if (group < 0 || static_cast<std::size_t>(group) >= groupCounts.size()) {
            return 0;
        }
        return groupCounts[static_cast<std::size_t>(group)];
    }
    void takeDeviceDpiLevel(std::uint8_t level) override {
        std::lock_guard lock(m_mutex);
        dpiLevels.push_back(level);
    }
    void advanceReportRate() override {
        std::lock_guard lock(m_mutex);
        // Cycles 0, 1, 2, 3, 0; starting from 2, two calls end at 0. rateSteps counts the calls.
        reportRate = reportRate == 3 ? 0 : reportRate + 1;
        ++rateSteps;
    }

    // Set up before the workers start, except where the mutex is taken.
    std::atomic<int> stopMode{0};
    int count = 0;
    std::array<Button, kButtonSlots> buttons{};
    std::array<MacroRecord, 31> builtins{};
    // Thirty groups, all empty until a test sets a count. Group indexes from 30 on get 0.
    std::vector<int> groupCounts = std::vector<int>(30, 0);
    std::vector<std::uint8_t> dpiLevels;
    int reportRate = 0;
    int rateSteps = 0;

private:
    std::mutex m_mutex;
};

} // namespace vel::test
