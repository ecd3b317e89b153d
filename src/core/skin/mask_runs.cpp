#include "core/skin/mask_runs.h"

namespace vel {

std::vector<MaskRun> keptMaskRuns(std::span<const std::uint32_t> pixels, std::int32_t width,
                                  std::int32_t height) {
    std::vector<MaskRun> runs;
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return runs;
    }
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint32_t* row =
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::int32_t start = -1;
        for (std::int32_t x = 0; x <= width; ++x) {
            bool kept = false;
            if (x < width) {
                const std::uint32_t p = row[x];
                kept = !isMaskPixelCut(static_cast<std::uint8_t>(p >> 16),
                                       static_cast<std::uint8_t>(p >> 8),
                                       static_cast<std::uint8_t>(p));
            }
            if (kept && start < 0) {
                start = x;
            } else if (!kept && start >= 0) {
                runs.push_back({start, y, x - start});
                start = -1;
            }
        }
    }
    return runs;
}

} // namespace vel
