// Plays one macro record: steps by action (moves through the pointer port, everything else back
// to the mouse), each step followed by its delay, ReleaseAll after every repetition. Steps run on
// deadlines of the engine clock, so send times do not stretch a macro, and no step follows the
// previous one sooner than the minimum delay.
#pragma once

#include "core/engine/engine_clock.h"
#include "core/engine/key_output.h"
#include "core/engine/pointer_injector.h"
#include "core/macros/macro_record.h"

#include <atomic>
#include <chrono>
#include <stop_token>

namespace vel {

class MacroPlayer {
public:
    // A held macro repeats until stopped, but never more than this.
    static constexpr int kWhileHeldRepeats = 10000;
    // The shortest wait after a step; a macro's shorter delays are raised to it.
    static constexpr std::chrono::milliseconds kMinStepDelay{15};

    MacroPlayer(KeyOutput& keys, PointerInjector& pointer, EngineClock& clock,
                const std::atomic<int>& stopRequest);

    // Repetitions of a user macro by its mode byte: WhileHeld (bit 2) 10000, Once (0) 1, any
    // other value the record's repeat count.
    static int repeatCountOf(const MacroRecord& record);

    // Plays the record repeatCount times. A stop request ends it after the step in progress and
    // its delay; a stop of the thread ends the wait at once. ReleaseAll follows every repetition,
    // also a stopped one.
    void play(const MacroRecord& record, int repeatCount, std::stop_token stop);

private:
    void carryOut(std::uint8_t key, StepAction action);

    KeyOutput& m_keys;
    PointerInjector& m_pointer;
    EngineClock& m_clock;
    const std::atomic<int>& m_stopRequest;
};

} // namespace vel
