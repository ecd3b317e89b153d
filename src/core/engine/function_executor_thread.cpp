#include "core/engine/function_executor_thread.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vel {

namespace {

// Function codes the host carries out.
constexpr std::int32_t kFirstMediaCode = 21;
constexpr std::int32_t kLastMediaCode = 30;
constexpr std::int32_t kFirstBuiltinCode = 31;
constexpr std::int32_t kLastBuiltinCode = 38;
constexpr std::int32_t kCalculatorCode = 39;
constexpr std::int32_t kTerminalCode = 40;
// Codes from here on are macro references: (group + 1) * 256 + macro.
constexpr std::int32_t kFirstMacroCode = 256;
constexpr std::int32_t kMaxGroups = 30;

// HID consumer-page usages of the media codes 21..30.
constexpr std::array<std::uint16_t, kLastMediaCode - kFirstMediaCode + 1> kMediaUsages = {
    0x0223, // AC Home
    0x0183, // AL Consumer Control Configuration
    0x018A, // AL Email Reader
    0x00E9, // Volume Increment
    0x00EA, // Volume Decrement
    0x00B6, // Scan Previous Track
    0x00B5, // Scan Next Track
    0x00E2, // Mute
    0x00CD, // Play/Pause
    0x0192, // AL Calculator
};

constexpr int kButtonEventBase = 0xF0;

} // namespace

FunctionExecutorThread::FunctionExecutorThread(EngineHost& host, ExecutorSignals& shared,
                                               ExecutorWakeup& wakeup, EngineClock& clock,
                                               Ports ports)
    : m_host(host), m_signals(shared), m_wakeup(wakeup), m_clock(clock), m_ports(ports),
      m_player(ports.keys, ports.pointer, clock, shared.stopRequest) {}

FunctionExecutorThread::~FunctionExecutorThread() {
    stop();
}

void FunctionExecutorThread::start(std::function<void()> prepareThread) {
    if (m_thread.joinable()) {
        return;
    }
    m_thread = std::jthread([this, prepare = std::move(prepareThread)](std::stop_token stop) {
        if (prepare) {
            prepare();
        }
        run(std::move(stop));
    });
}

void FunctionExecutorThread::stop() {
    if (!m_thread.joinable()) {
        return;
    }
    m_thread.request_stop();
    m_thread.join();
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
        if (!pending) {
            break;
        }
        servePress(stop);
        m_clock.sleepFor(kServePause, stop);
    }
}

void FunctionExecutorThread::servePress(std::stop_token stop) {
    const int pressedCode = m_signals.pressedCode.load();
    const int count = std::clamp(m_host.keyCount(), 0, EngineHost::kButtonSlots);
    for (int i = 0; i < count && !stop.stop_requested(); ++i) {
        m_signals.currentButton.store(i);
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
    m_signals.functionPending.store(0);
    m_signals.stopRequest.store(0);
    m_served.fetch_add(1);
}

void FunctionExecutorThread::dispatch(const EngineHost::Button& button, std::stop_token stop) {
    const std::int32_t code = button.function;
    if (code >= kFirstMacroCode) {
        const int group = code / 256 - 1;
        const int macro = code % 256;
        // A reference left behind by deleted macros or groups plays nothing.
        if (group >= kMaxGroups || macro >= m_host.groupMacroCount(group)) {
            return;
        }
        m_player.play(button.macro, MacroPlayer::repeatCountOf(button.macro), stop);
    } else if (code >= kFirstBuiltinCode && code <= kLastBuiltinCode) {
        if (m_host.copyBuiltinMacro(code - kFirstBuiltinCode, m_builtin)) {
            m_player.play(m_builtin, 1, stop);
        }
    } else if (code >= kFirstMediaCode && code <= kLastMediaCode) {
        m_ports.keys.sendConsumerUsage(
            kMediaUsages[static_cast<std::size_t>(code - kFirstMediaCode)]);
    } else if (code == kCalculatorCode) {
        m_ports.launcher.launch(HostProgram::Calculator);
    } else if (code == kTerminalCode) {
        m_ports.launcher.launch(HostProgram::Terminal);
    }
}

} // namespace vel
