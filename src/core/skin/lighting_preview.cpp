/*
 * Simulates the mouse's lighting in the window. LightingPreview keeps the shown colour and on/off
 * state and moves them one step per advance() call. LightingPreviewWorker runs a thread that calls
 * advance, repaints and sleeps through its hooks until it is stopped or the preview is no longer
 * shown.
 */
#include "core/skin/lighting_preview.h"

#include "core/engine/engine_clock.h"

#include <utility>

namespace vel {

namespace {
constexpr std::int32_t kLevelCount = 4;
}

void LightingPreview::start(std::int32_t dpiLevel) noexcept {
    m_colour.store(dpiLevel);
    m_rememberedLevel = dpiLevel;
    m_on.store(false);
}

LightingPreviewStep LightingPreview::advance(std::int32_t dpiLevel,
                                             std::int32_t appliedLightingMode) noexcept {
    LightingPreviewStep step;
    if (appliedLightingMode == kLightingOff) {
        m_on.store(false);
        m_colour.store(dpiLevel);
    } else if (appliedLightingMode == kLightingSteady) {
        m_on.store(true);
        m_colour.store(dpiLevel);
    } else if (dpiLevel != m_rememberedLevel) {
        m_colour.store(dpiLevel);
        m_on.store(true);
        m_rememberedLevel = dpiLevel;
        step.hold = kPreviewLevelChangeHold;
    } else if (!m_on.load()) {
        m_on.store(true);
    } else {
        // Blinking: a lit step goes dark and moves to the next colour, so colour 3 becomes (3 + 1)
        // % 4 = 0.
        m_on.store(false);
        m_colour.store((m_colour.load() + 1) % kLevelCount);
    }
    step.wait = appliedLightingMode == kLightingFastBlink ? kPreviewFastPeriod : kPreviewSlowPeriod;
    return step;
}

LightingPreviewWorker::LightingPreviewWorker(Hooks hooks) : m_hooks(std::move(hooks)) {}

LightingPreviewWorker::~LightingPreviewWorker() {
    stop();
}

void LightingPreviewWorker::startIfIdle() {
    if (m_started.load()) {
        return;
    }
    // A thread whose run() returned on its own has cleared m_started but is still joinable; it is
    // joined here before a new one replaces it.
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    m_started.store(true);
    m_preview.start(m_hooks.dpiLevel());
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

void LightingPreviewWorker::stop() {
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    m_started.store(false);
}

void LightingPreviewWorker::run(std::stop_token stop) {
    while (!stop.stop_requested() && m_hooks.stillShown()) {
        const LightingPreviewStep step =
            m_preview.advance(m_hooks.dpiLevel(), m_hooks.appliedLightingMode());
        if (step.hold.count() > 0) {
            m_hooks.repaint();
            if (!m_hooks.sleep(step.hold, stop)) {
                break;
            }
        }
        m_hooks.repaint();
        if (!m_hooks.sleep(step.wait, stop)) {
            break;
        }
    }
    // Cleared on exit so the next startIfIdle starts a new thread.
    m_started.store(false);
}

bool LightingPreviewWorker::sleepFor(std::chrono::milliseconds duration, std::stop_token stop) {
    SteadyEngineClock clock;
    return clock.sleepFor(duration, std::move(stop));
}

} // namespace vel
