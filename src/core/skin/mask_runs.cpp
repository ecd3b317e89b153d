#include "core/skin/mask_runs.h"

#include <bit>
#include <cstring>

namespace vel {
namespace {

// Two pixels are classified at once, as the two halves of a 64-bit word: a mask has about
// 700 000 pixels and nearly all of them continue the run before them.
static_assert(kMaskThreshold < 127, "the byte test below needs a threshold under 127");
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
// Added to a byte's low seven bits, this carries into its bit 7 exactly when the byte is above
// the threshold (at most 127 + 27: never into the next byte).
constexpr std::uint64_t kToBit7 = kEveryByte * (127U - kMaskThreshold);
constexpr std::uint64_t kLow7 = kEveryByte * 0x7FU;
constexpr std::uint64_t kBit7 = kEveryByte * 0x80U;
// Bit 7 of each pixel's blue byte, where the test of all three colour bytes lands.
constexpr std::uint64_t kFirstPixelCut =
    std::endian::native == std::endian::little ? 0x80ULL : 0x80ULL << 32;
constexpr std::uint64_t kSecondPixelCut =
    std::endian::native == std::endian::little ? 0x80ULL << 32 : 0x80ULL;
constexpr std::uint64_t kBothCut = kFirstPixelCut | kSecondPixelCut;

// The cut flags of the two pixels in `pair`, at kFirstPixelCut and kSecondPixelCut.
constexpr std::uint64_t cutFlags(std::uint64_t pair) noexcept {
    // Bit 7 of every byte: the byte is above the threshold (at or above 128, or its low seven
    // bits carry into bit 7).
    const std::uint64_t above = (((pair & kLow7) + kToBit7) | pair) & kBit7;
    // A pixel 0xAARRGGBB is cut when its blue, green and red bytes all are.
    return above & (above >> 8) & (above >> 16) & kBothCut;
}

bool keptPixel(std::uint32_t p) noexcept {
    return !isMaskPixelCut(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                           static_cast<std::uint8_t>(p));
}

// The runs of one row, appended to `runs`.
void rowRuns(const std::uint32_t* row, std::int32_t width, std::int32_t y,
             std::vector<MaskRun>& runs) {
    std::int32_t start = -1;
    const auto at = [&](std::int32_t x, bool kept) {
        if (kept && start < 0) {
            start = x;
        } else if (!kept && start >= 0) {
            runs.push_back({start, y, x - start});
            start = -1;
        }
    };
    std::int32_t x = 0;
    // Eight pixels at a time while they all go on as the one before them.
    constexpr std::int32_t kBlockPairs = 4;
    for (; x + 2 * kBlockPairs <= width; x += 2 * kBlockPairs) {
        std::uint64_t pairs[kBlockPairs];
        std::memcpy(pairs, row + x, sizeof pairs);
        std::uint64_t anyCut = 0;
        std::uint64_t allCut = kBothCut;
        std::uint64_t cuts[kBlockPairs];
        for (std::int32_t i = 0; i < kBlockPairs; ++i) {
            cuts[i] = cutFlags(pairs[i]);
            anyCut |= cuts[i];
            allCut &= cuts[i];
        }
        if (start >= 0 ? anyCut == 0 : allCut == kBothCut) {
            continue;
        }
        for (std::int32_t i = 0; i < kBlockPairs; ++i) {
            at(x + 2 * i, (cuts[i] & kFirstPixelCut) == 0);
            at(x + 2 * i + 1, (cuts[i] & kSecondPixelCut) == 0);
        }
    }
    for (; x + 1 < width; x += 2) {
        std::uint64_t pair = 0;
        std::memcpy(&pair, row + x, sizeof pair);
        const std::uint64_t cut = cutFlags(pair);
        // Both pixels go on as the one before them: inside a run none is cut, outside both.
        if (cut == (start < 0 ? kBothCut : 0)) {
            continue;
        }
        at(x, (cut & kFirstPixelCut) == 0);
        at(x + 1, (cut & kSecondPixelCut) == 0);
    }
    if (x < width) {
        at(x, keptPixel(row[x]));
    }
    at(width, false);
}

} // namespace

std::vector<MaskRun> keptMaskRuns(std::span<const std::uint32_t> pixels, std::int32_t width,
                                  std::int32_t height) {
    std::vector<MaskRun> runs;
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return runs;
    }
    runs.reserve(static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        rowRuns(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                width, y, runs);
    }
    return runs;
}

} // namespace vel
