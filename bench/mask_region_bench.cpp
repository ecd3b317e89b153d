// The window shape of a 1000 x 680 mask with rounded corners: kept runs from the pixels, as
// the main window builds its repaint region once at start.
#include "core/skin/mask_runs.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kWidth = 1000;
constexpr std::int32_t kHeight = 680;
constexpr std::int32_t kCornerRadius = 24;

// Paints the whole mask dark and only the four corner areas outside a 24-pixel circle white, so
// the mask differs from a plain rectangle just at its rounded corners.
std::vector<std::uint32_t> roundedMask() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xff101010u);
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            // cx and cy are the distances from the nearest corner circle's centre, 0 outside the
            // corner bands; at x = 0 cx is 24, at x = 999 it is 999 - 975 = 24.
            const std::int32_t cx = x < kCornerRadius             ? kCornerRadius - x
                                    : x >= kWidth - kCornerRadius ? x - (kWidth - kCornerRadius - 1)
                                                                  : 0;
            const std::int32_t cy = y < kCornerRadius ? kCornerRadius - y
                                    : y >= kHeight - kCornerRadius
                                        ? y - (kHeight - kCornerRadius - 1)
                                        : 0;
            // Squared distances avoid a square root: (0,0) gives 576 + 576 = 1152 > 576 and turns
            // white, while (24,0) gives 0 + 576, which is not greater and stays dark.
            if (cx * cx + cy * cy > kCornerRadius * kCornerRadius) {
                pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
                    0xffffffffu;
            }
        }
    }
    return pixels;
}

void keptRunsOfTheMainMask(benchmark::State& state) {
    // The mask is built once outside the timed loop, so each iteration measures only keptMaskRuns.
    const std::vector<std::uint32_t> pixels = roundedMask();
    for (auto _ : state) {
        auto runs = vel::keptMaskRuns(pixels, kWidth, kHeight);
        // Keeps the compiler from discarding the unused result and with it the call being
        // measured.
        benchmark::DoNotOptimize(runs);
    }
}
BENCHMARK(keptRunsOfTheMainMask)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
