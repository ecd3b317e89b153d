/*
 * Builds, at compile time, two 256-entry byte tables per layout, HID usage to virtual key and
 * back. Each table starts as the identity and then has its listed entries overwritten. From the
 * reverse tables it derives which file byte reads back as each move distance. Key conversions are
 * plain lookups. Move distances go through moveDistanceToFileByte, so that a reader applying
 * virtualKeyToHid gets the distance back.
 */
#include "core/macros/key_translation.h"

#include <array>

namespace vel {
namespace {

using ByteTable = std::array<std::uint8_t, 256>;

constexpr int kEnglish = 1;
constexpr int kTurkish = 0;

// Keys that the layouts' rows leave without a virtual key, each given one that no writer of
// earlier files produced (so an existing file reads as before): the ISO key between left
// Shift and Z (VK_OEM_102, usage 0x64), the key left of 1 (usage 0x35) in English and the key
// right of 0 (usage 0x2D) in Turkish. Without them a key recorded by its position could not
// be written to a macro file and read back as the same key.
constexpr int kVkOem102 = 0xE2;
constexpr int kUsageNonUsBackslash = 0x64;
constexpr int kVkGravePosition = 0xE1;
constexpr int kUsageGrave = 0x35;
constexpr int kVkMinusPosition = 0xE3;
constexpr int kUsageMinus = 0x2D;

// Maps a consecutive run with both ends included: mapRange(t, 58, 69, 112) sets 58 to 112, 59 to
// 113, and so on up to 69 to 123.
constexpr void mapRange(ByteTable& table, int first, int last, int target) {
    for (int i = first; i <= last; ++i) {
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(target + (i - first));
    }
}

constexpr void mapOne(ByteTable& table, int from, int to) {
    table[static_cast<std::size_t>(from)] = static_cast<std::uint8_t>(to);
}

// Every byte not listed afterwards maps to itself, so an unlisted code passes through unchanged.
constexpr ByteTable identity() {
    ByteTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint8_t>(i);
    }
    return table;
}

// Entries common to both layouts are set first; the language branch then sets only the positions
// where the layouts differ.
constexpr ByteTable buildHidToVirtualKey(int language) {
    ByteTable t = identity();
    mapRange(t, 4, 29, 65);
    mapRange(t, 30, 38, 49);
    mapOne(t, 39, 48);
    mapOne(t, 40, 13);
    mapOne(t, 41, 27);
    mapOne(t, 42, 8);
    mapOne(t, 43, 9);
    mapOne(t, 44, 32);
    mapOne(t, 45, 189);
    mapOne(t, 46, 187);
    mapOne(t, 47, 219);
    mapOne(t, 48, 221);
    mapOne(t, 51, 186);
    mapOne(t, 52, 222);
    mapOne(t, 57, 20);
    mapRange(t, 58, 69, 112);
    mapOne(t, 70, 44);
    mapOne(t, 71, 145);
    mapOne(t, 72, 19);
    mapOne(t, 73, 45);
    mapOne(t, 74, 36);
    mapOne(t, 75, 33);
    mapOne(t, 76, 46);
    mapOne(t, 77, 35);
    mapOne(t, 78, 34);
    mapOne(t, 79, 39);
    mapOne(t, 80, 37);
    mapOne(t, 81, 40);
    mapOne(t, 82, 38);
    mapOne(t, 83, 144);
    mapOne(t, 84, 111);
    mapOne(t, 85, 106);
    mapOne(t, 86, 109);
    mapOne(t, 87, 107);
    mapRange(t, 89, 97, 97);
    mapOne(t, 98, 96);
    mapOne(t, 99, 110);
    mapOne(t, 101, 93);
    mapRange(t, 104, 115, 124);
    mapOne(t, 116, 43);
    mapOne(t, 117, 47);
    mapOne(t, 119, 41);
    mapOne(t, 156, 12);
    mapOne(t, 159, 108);
    mapOne(t, 224, 162);
    mapOne(t, 225, 160);
    mapOne(t, 226, 164);
    mapOne(t, 227, 91);
    mapOne(t, 228, 163);
    mapOne(t, 229, 161);
    mapOne(t, 230, 165);
    mapOne(t, 231, 92);
    mapOne(t, kUsageNonUsBackslash, kVkOem102);
    if (language == kTurkish) {
        mapOne(t, kUsageMinus, kVkMinusPosition);
        mapOne(t, 50, 188);
        mapOne(t, 53, 192);
        mapOne(t, 54, 191);
        mapOne(t, 55, 220);
        mapOne(t, 56, 190);
    } else {
        mapOne(t, kUsageGrave, kVkGravePosition);
        mapOne(t, 49, 220);
        mapOne(t, 50, 192);
        mapOne(t, 54, 188);
        mapOne(t, 55, 190);
        mapOne(t, 56, 191);
    }
    return t;
}

// This table is listed on its own rather than inverted, because several bytes can share one
// target: in Turkish both 109 and 189 read back as 86, and both 106 and 223 as 85.
constexpr ByteTable buildVirtualKeyToHid(int language) {
    ByteTable t = identity();
    mapOne(t, 8, 42);
    mapOne(t, 9, 43);
    mapOne(t, 12, 156);
    mapOne(t, 13, 40);
    mapOne(t, 19, 72);
    mapOne(t, 20, 57);
    mapOne(t, 27, 41);
    mapOne(t, 32, 44);
    mapOne(t, 33, 75);
    mapOne(t, 34, 78);
    mapOne(t, 35, 77);
    mapOne(t, 36, 74);
    mapOne(t, 37, 80);
    mapOne(t, 38, 82);
    mapOne(t, 39, 79);
    mapOne(t, 40, 81);
    mapOne(t, 41, 119);
    mapOne(t, 43, 116);
    mapOne(t, 44, 70);
    mapOne(t, 45, 73);
    mapOne(t, 46, 76);
    mapOne(t, 47, 117);
    mapOne(t, 48, 39);
    mapRange(t, 49, 57, 30);
    mapRange(t, 65, 90, 4);
    mapOne(t, 91, 227);
    mapOne(t, 92, 231);
    mapOne(t, 93, 101);
    mapOne(t, 96, 98);
    mapRange(t, 97, 105, 89);
    mapOne(t, 106, 85);
    mapOne(t, 107, 87);
    mapOne(t, 108, 159);
    mapOne(t, 109, 86);
    mapOne(t, 110, 99);
    mapOne(t, 111, 84);
    mapRange(t, 112, 123, 58);
    mapRange(t, 124, 135, 104);
    mapOne(t, 144, 83);
    mapOne(t, 145, 71);
    mapOne(t, 160, 225);
    mapOne(t, 161, 229);
    mapOne(t, 162, 224);
    mapOne(t, 163, 228);
    mapOne(t, 164, 226);
    mapOne(t, 165, 230);
    mapOne(t, 186, 51);
    mapOne(t, 187, 46);
    mapOne(t, 219, 47);
    mapOne(t, 221, 48);
    mapOne(t, 222, 52);
    // The three added virtual keys are set outside the language branch, so they read back the same
    // under either layout.
    mapOne(t, kVkOem102, kUsageNonUsBackslash);
    mapOne(t, kVkGravePosition, kUsageGrave);
    mapOne(t, kVkMinusPosition, kUsageMinus);
    if (language == kTurkish) {
        mapOne(t, 188, 50);
        mapOne(t, 189, 86);
        mapOne(t, 190, 56);
        mapOne(t, 191, 54);
        mapOne(t, 192, 53);
        mapOne(t, 220, 55);
        mapOne(t, 223, 85);
    } else {
        mapOne(t, 188, 54);
        mapOne(t, 189, 45);
        mapOne(t, 190, 55);
        mapOne(t, 191, 56);
        mapOne(t, 192, 50);
        mapOne(t, 220, 49);
    }
    return t;
}

// Table index 0 holds Turkish and index 1 English, matching layout().
constexpr std::array<ByteTable, 2> kHidToVirtualKey{buildHidToVirtualKey(kTurkish),
                                                    buildHidToVirtualKey(kEnglish)};
constexpr std::array<ByteTable, 2> kVirtualKeyToHid{buildVirtualKeyToHid(kTurkish),
                                                    buildVirtualKeyToHid(kEnglish)};

// Only 0 selects Turkish; every other value, negative ones included, uses the English tables.
constexpr std::size_t layout(int language) noexcept {
    return language == kTurkish ? 0 : 1;
}

constexpr bool readsBack(int byte, int distance, std::size_t layoutIndex) {
    return kVirtualKeyToHid[layoutIndex][static_cast<std::size_t>(byte)] == distance;
}

// For each distance: the first byte reading back as it in both layouts, or -1. One pass from
// the last byte down, so the first one is what stays (and the tables stay cheap to build).
constexpr std::array<int, 256> buildSharedFileBytes() {
    std::array<int, 256> bytes{};
    bytes.fill(-1);
    for (int b = 255; b >= 0; --b) {
        const auto byte = static_cast<std::size_t>(b);
        // Only bytes that both reverse tables send to the same value qualify; because the loop
        // runs downward, the lowest such byte is the one left for each distance.
        if (kVirtualKeyToHid[0][byte] == kVirtualKeyToHid[1][byte]) {
            bytes[kVirtualKeyToHid[0][byte]] = b;
        }
    }
    return bytes;
}

// For each layout and distance: the first byte reading back as it, or -1.
constexpr std::array<std::array<int, 256>, 2> buildFileBytes() {
    std::array<std::array<int, 256>, 2> bytes{};
    for (std::size_t index = 0; index < 2; ++index) {
        bytes[index].fill(-1);
        for (int b = 255; b >= 0; --b) {
            // Each of the 256 bytes writes exactly one slot, so a distance that several bytes read
            // back as keeps the lowest of them, and a distance no byte reaches stays -1.
            bytes[index][kVirtualKeyToHid[index][static_cast<std::size_t>(b)]] = b;
        }
    }
    return bytes;
}

constexpr std::array<int, 256> kSharedFileBytes = buildSharedFileBytes();
constexpr std::array<std::array<int, 256>, 2> kFileBytes = buildFileBytes();

} // namespace

std::uint8_t hidToVirtualKey(std::uint8_t usage, int language) noexcept {
    return kHidToVirtualKey[layout(language)][usage];
}

std::uint8_t virtualKeyToHid(std::uint8_t virtualKey, int language) noexcept {
    return kVirtualKeyToHid[layout(language)][virtualKey];
}

// Distance 4: plain is 65, virtualKeyToHid gives 4 back, and 65 is returned. Distance 120: plain
// is 120, which reads back as 66. No byte reads back as 120 in either table, so both later lookups
// give -1 and plain is returned.
std::uint8_t moveDistanceToFileByte(std::uint8_t distance, int language) noexcept {
    const std::size_t index = layout(language);
    const std::uint8_t plain = kHidToVirtualKey[index][distance];
    if (readsBack(plain, distance, index)) {
        return plain;
    }
    // A byte read the same in both layouts is preferred to this layout's own, so the file decodes
    // correctly whichever language is in force when it is read.
    if (const int shared = kSharedFileBytes[distance]; shared >= 0) {
        return static_cast<std::uint8_t>(shared);
    }
    if (const int own = kFileBytes[index][distance]; own >= 0) {
        return static_cast<std::uint8_t>(own);
    }
    // Reached only when isCarriableMoveDistance is false for this distance.
    return plain;
}

bool isCarriableMoveDistance(std::uint8_t distance, int language) noexcept {
    return kFileBytes[layout(language)][distance] >= 0;
}

std::uint8_t nearestCarriableMoveDistance(std::int64_t distance, int language) noexcept {
    // Clamping comes first: -5 becomes 0 and 300 becomes 255.
    const std::int64_t clamped = distance < 0 ? 0 : (distance > 255 ? 255 : distance);
    for (std::int64_t offset = 0; offset < 256; ++offset) {
        // The smaller candidate is tried first at each offset, so on a tie the smaller distance
        // wins: if 10 and 12 are carriable and 11 is not, 11 gives 10.
        for (const std::int64_t candidate : {clamped - offset, clamped + offset}) {
            if (candidate >= 0 && candidate <= 255 &&
                isCarriableMoveDistance(static_cast<std::uint8_t>(candidate), language)) {
                return static_cast<std::uint8_t>(candidate);
            }
        }
    }
    // Reached only if no distance in 0-255 is carriable in this layout, since offsets up to 255
    // cover the whole range from any clamped start.
    return 0;
}

} // namespace vel
