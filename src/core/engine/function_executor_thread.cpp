/*
 * Runs the executor loop: sleep until the reader marks a press pending, serve it across the button
 * slots, then pause. Serving copies each slot from the host, matches its device button number to
 * the pressed code, applies DPI or rate follow-ups and dispatches the function by the kind of its
 * code. Afterwards it clears both request flags and counts the press, which wakes waitUntilServed
 * callers.
 */
#include "core/engine/function_executor_thread.h"

#include "core/device/button_event_report.h"
#include "core/settings/function_codes.h"

#include <algorithm>
#include <cstdint>

namespace vel {

namespace {

constexpr int kButtonEventBase = button_event_report::kButtonEventBase;

} // namespace

FunctionExecutorThread::FunctionExecutorThread(EngineHost& host, ExecutorSignals& shared,
                                               ExecutorWakeup& wakeup, EngineClock& clock,
                                               Ports ports)
    : m_host(host), m_signals(shared), m_wakeup(wakeup), m_clock(clock), m_ports(ports),
      m_player(ports.keys, ports.pointer, clock, shared.stopRequest) {}

void FunctionExecutorThread::start(std::function<void()> prepareThread) {
    m_thread.start(std::move(prepareThread),
                   [this](std::stop_token stop) { run(std::move(stop)); });
}

void FunctionExecutorThread::stop() {
    m_thread.stop();
}

bool FunctionExecutorThread::idle() const {
    return m_signals.functionPending.load() == 0;
}

void FunctionExecutorThread::run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        // A stop request that arrives while nothing is served is dropped, so it cannot end the
        // next macro before its first step.
        const bool pending = m_wakeup.waitUntil(stop, [this] {
            if (m_signals.functionPending.load() == 1) {
                return true;
            }
            m_signals.stopRequest.store(0);
            return false;
        });
        // The wait returns false only after a stop with no press pending, and then the loop ends.
        if (!pending) {
            break;
        }
        servePress(stop);
        m_clock.sleepFor(kServePause, stop);
    }
}

void FunctionExecutorThread::servePress(std::stop_token stop) {
    const int pressedCode = m_signals.pressedCode.load();
    // keyCount is clamped to the table size, so a negative count serves nothing and a count above
    // 9 is cut to 9.
    const int count = std::clamp(m_host.keyCount(), 0, EngineHost::kButtonSlots);
    for (int i = 0; i < count && !stop.stop_requested(); ++i) {
        m_signals.currentButton.store(i);
        // Several slots can share one device button, and each match is served in index order. For
        // example, code base + 2 matches every slot whose deviceButton is 2.
        if (!m_host.copyButton(i, m_button) ||
            pressedCode != kButtonEventBase + m_button.deviceButton) {
            continue;
        }
        if (m_button.dpiFunction) {
            m_host.takeDeviceDpiLevel(m_signals.pressedLevel.load());
        }
        if (m_button.rateFunction) {
            m_host.advanceReportRate();
        }
        dispatch(m_button, stop);
    }
    // Clearing stopRequest here drops a stop that came for the macro just ended.
    m_signals.functionPending.store(0);
    m_signals.stopRequest.store(0);
    m_served.fetch_add(1);
    // Taken once, so a waiter between its check and its wait cannot miss this press.
    { std::lock_guard lock(m_servedMutex); }
    m_servedChanged.notify_all();
}

bool FunctionExecutorThread::waitUntilServed(std::uint64_t served, std::stop_token stop) {
    std::unique_lock lock(m_servedMutex);
    return m_servedChanged.wait(lock, stop, [&] { return m_served.load() > served && idle(); });
}

void FunctionExecutorThread::dispatch(const EngineHost::Button& button, std::stop_token stop) {
    const std::int32_t code = button.function;
    if (isMacroReference(code)) {
        // Group numbers in the code count from 1; the host's tables count from 0.
        const int group = macroGroupNumber(code) - 1;
        const int macro = macroIndexInGroup(code);
        // A reference left behind by deleted macros or groups plays nothing.
        if (group >= kMacroReferenceGroups || macro >= m_host.groupMacroCount(group)) {
            return;
        }
        // Plays the button's own play-table copy; the group checks only confirm that the reference
        // still exists.
        m_player.play(button.macro, MacroPlayer::repeatCountOf(button.macro), stop);
    } else if (const int slot = builtinMacroSlot(code); slot >= 0) {
        if (m_host.copyBuiltinMacro(slot, m_builtin)) {
            m_player.play(m_builtin, 1, stop);
        }
    } else if (const std::uint16_t usage = mediaUsage(code); usage != 0) {
        m_ports.keys.sendConsumerUsage(usage);
    } else if (code == kFunctionCalculator) {
        m_ports.launcher.launch(HostProgram::Calculator);
    } else if (code == kFunctionTerminal) {
        m_ports.launcher.launch(HostProgram::Terminal);
    }
}

} // namespace vel
