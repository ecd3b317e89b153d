#include "core/engine/macro_player.h"

#include <algorithm>

namespace vel {

MacroPlayer::MacroPlayer(KeyOutput& keys, PointerInjector& pointer, EngineClock& clock,
                         const std::atomic<int>& stopRequest)
    : m_keys(keys), m_pointer(pointer), m_clock(clock), m_stopRequest(stopRequest) {}

int MacroPlayer::repeatCountOf(const MacroRecord& record) {
    if (record.playsWhileHeld()) {
        return kWhileHeldRepeats;
    }
    if (record.mode() == MacroMode::Once) {
        return 1;
    }
    return record.repeatCount();
}

void MacroPlayer::carryOut(std::uint8_t key, StepAction action) {
    const int distance = key;
    switch (action) {
    case StepAction::MoveRight:
        m_pointer.moveRelative(distance, 0);
        break;
    case StepAction::MoveLeft:
        m_pointer.moveRelative(-distance, 0);
        break;
    case StepAction::MoveDown:
        m_pointer.moveRelative(0, distance);
        break;
    case StepAction::MoveUp:
        m_pointer.moveRelative(0, -distance);
        break;
    default:
        m_keys.sendKeyState(key, static_cast<std::uint8_t>(action));
        break;
    }
}

void MacroPlayer::play(const MacroRecord& record, int repeatCount, std::stop_token stop) {
    const std::size_t steps = record.stepCount();
    bool running = !stop.stop_requested();
    for (int r = 0; r < repeatCount && running; ++r) {
        auto deadline = m_clock.now();
        for (std::size_t s = 0; s < steps && running; ++s) {
            if (m_stopRequest.load() == 1) {
                break;
            }
            carryOut(record.key(s), record.action(s));
            const auto delay = std::max<EngineClock::Clock::duration>(
                std::chrono::milliseconds(record.delay(s)), kMinStepDelay);
            // The next step is due one delay after this one was due, so send times do not add
            // up; but never sooner than the minimum after this step went out, so a late step is
            // not followed by a burst.
            deadline = std::max(deadline + delay, m_clock.now() + kMinStepDelay);
            running = m_clock.sleepUntil(deadline, stop);
        }
        m_keys.releaseAll();
        if (!running || m_stopRequest.load() == 1) {
            break;
        }
    }
}

} // namespace vel
