// The lighting page's preview: which DPI level colour it shows and when it blinks, driven by
// the lighting mode last sent to the mouse.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <thread>

namespace vel {

// Lighting modes as the mouse knows them (the applied value, not the unsent one).
inline constexpr std::int32_t kLightingSteady = 2;
inline constexpr std::int32_t kLightingOff = 3;
inline constexpr std::int32_t kLightingFastBlink = 1;

inline constexpr std::chrono::milliseconds kPreviewLevelChangeHold{2000};
inline constexpr std::chrono::milliseconds kPreviewFastPeriod{800};
inline constexpr std::chrono::milliseconds kPreviewSlowPeriod{1200};

// One loop pass of the preview worker.
struct LightingPreviewStep {
    // Non-zero: repaint and hold the new level's colour this long before the usual repaint.
    std::chrono::milliseconds hold{0};
    // Then repaint and wait this long.
    std::chrono::milliseconds wait{0};
};

class LightingPreview {
public:
    void start(std::int32_t dpiLevel) noexcept;
    LightingPreviewStep advance(std::int32_t dpiLevel, std::int32_t appliedLightingMode) noexcept;

    // Read by the painter on the UI thread while the worker writes; each a single word.
    bool on() const noexcept { return m_on.load(std::memory_order_relaxed); }
    std::int32_t colour() const noexcept { return m_colour.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_on{false};
    std::atomic<std::int32_t> m_colour{0};
    std::int32_t m_rememberedLevel = 0;
};

// Waits for a duration; returns false when the wait was cut short by a stop request.
using PreviewSleeper = std::function<bool(std::chrono::milliseconds, std::stop_token)>;

// The worker thread: runs while `stillShown` is true, repainting through `repaint`.
class LightingPreviewWorker {
public:
    struct Hooks {
        std::function<bool()> stillShown;
        std::function<std::int32_t()> dpiLevel;
        std::function<std::int32_t()> appliedLightingMode;
        std::function<void()> repaint;
        PreviewSleeper sleep;
    };

    explicit LightingPreviewWorker(Hooks hooks);
    ~LightingPreviewWorker();
    LightingPreviewWorker(const LightingPreviewWorker&) = delete;
    LightingPreviewWorker& operator=(const LightingPreviewWorker&) = delete;

    // Starts the worker unless it runs.
    void startIfIdle();
    // Asks the worker to end and waits for it.
    void stop();
    bool running() const noexcept { return m_started.load(); }
    const LightingPreview& preview() const noexcept { return m_preview; }

    // The real sleeper: a condition-variable wait that a stop request cuts short.
    static bool sleepFor(std::chrono::milliseconds duration, std::stop_token stop);

private:
    void run(std::stop_token stop);

    Hooks m_hooks;
    LightingPreview m_preview;
    std::atomic<bool> m_started{false};
    std::jthread m_thread;
};

} // namespace vel
