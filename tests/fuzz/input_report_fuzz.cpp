// The event reader's rules on arbitrary button events. The first byte is the stop mode setting,
// the second the mode byte of the macro played; then every three bytes are one input report's
// event code and state and what the executor does before the next report (bit 0: takes the
// press, bit 1: takes the stop request). Whatever arrives, every flag stays 0 or 1, a press is
// recorded only with a button number, and never over a press still pending.
#include "core/engine/event_reader_thread.h"
#include "core/engine/executor_signals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool isFlag(int value) {
    return value == 0 || value == 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    using Reader = vel::EventReaderThread;
    const int stopMode = static_cast<int>(static_cast<std::int8_t>(data[0]));
    const std::uint8_t playMode = data[1];
    vel::ExecutorSignals signals;
    for (std::size_t at = 2; at + 3 <= size; at += 3) {
        const std::uint8_t code = data[at];
        const std::uint8_t state = data[at + 1];
        const int pendingBefore = signals.functionPending.load();
        const std::uint8_t pressedBefore = signals.pressedCode.load();
        const std::uint8_t levelBefore = signals.pressedLevel.load();

        Reader::evaluate(signals, code, state, stopMode, playMode);

        const bool buttonEvent = code > Reader::kButtonEventBase;
        const bool press = buttonEvent && state != Reader::kReleased;
        const bool released = buttonEvent && !press;
        const std::uint8_t pressed = signals.pressedCode.load();
        if (!isFlag(signals.functionPending.load()) || !isFlag(signals.stopRequest.load()) ||
            !isFlag(signals.pressToggle.load())) {
            std::abort();
        }
        if (pressed != 0 && pressed <= Reader::kButtonEventBase) {
            std::abort();
        }
        const bool recorded =
            pressed != pressedBefore || signals.pressedLevel.load() != levelBefore;
        if (recorded && (!press || pendingBefore != 0)) {
            std::abort();
        }
        if (press && pendingBefore == 0 &&
            (signals.functionPending.load() != 1 || pressed != code ||
             signals.pressedLevel.load() != state)) {
            std::abort();
        }
        if (released &&
            (signals.pressToggle.load() != 0 ||
             ((playMode & Reader::kWhileHeldBit) != 0 && signals.stopRequest.load() != 1))) {
            std::abort();
        }
        if ((data[at + 2] & 1U) != 0) {
            signals.functionPending.store(0);
        }
        if ((data[at + 2] & 2U) != 0) {
            signals.stopRequest.store(0);
        }
    }
    return 0;
}
