/*
 * Checks the text form a macro record takes in a group file, and the key translation it relies on.
 * As the expected texts show, each record byte is written as one three-digit decimal field. Bytes
 * 0 to 39 hold the name, two bytes per unit; byte 40 holds the mode, 41 and 42 the repeat count
 * (low byte first), and 43 the step count. From byte 44 come 255 step slots of four bytes each:
 * key, action, delay low, delay high. Keys are written as the language's virtual keys and read
 * back as usages, and a move distance must be a value that survives that translation.
 */
#include "core/macros/macro_codec.h"

#include <gtest/gtest.h>

#include "core/macros/key_translation.h"

#include <random>

namespace vel {
namespace {

constexpr int kTurkish = 0;
constexpr int kEnglish = 1;

TEST(MacroCodec, NewMacroEncodesNameThenHeaderThenZeroSteps) {
    const auto record = MacroRecord::make(u"New", MacroMode::Once, 1, {});
    const auto text = encodeMacroRecord(record, kEnglish);
    // 3192 characters: 44 header bytes plus 255 steps of 4 bytes make 1064 fields of three digits.
    ASSERT_EQ(text.size(), 3192U);
    // The first seven fields are the three name units, each as a low and a high byte field,
    // followed by a zero; the loop then pads with zero fields up to byte 40.
    std::u16string expected = u"078000101000119000000";
    for (int i = 7; i < 40; ++i) {
        expected += u"000";
    }
    // Mode 0, repeat count 1 written as 001 000, and step count 0; every field after these is
    // zero.
    expected += u"000001000000";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(text.find_first_not_of(u'0', expected.size()), std::u16string::npos);
}

TEST(MacroCodec, StepFieldsAreTranslatedKeyActionAndDelayBytes) {
    const MacroStep steps[] = {{4, StepAction::Press, 300}, {240, StepAction::Release, 15}};
    const auto text = encodeMacroRecord(MacroRecord::make(u"", MacroMode::Once, 0, steps), 1);
    // Step 0 sits at field 44. Key 4 is written as 65, its virtual key in LanguageRows, then
    // action 1, then delay 300 as 044 001 (44 + 256). Step 1, at field 48, keeps key 240 and
    // writes delay 15 as 015 000.
    EXPECT_EQ(text.substr(44 * 3, 12), u"065001044001");
    EXPECT_EQ(text.substr(48 * 3, 12), u"240002015000");
}

TEST(MacroCodec, LastFieldOfStep254SurvivesARoundTrip) {
    MacroRecord record;
    record.setStepCount(255);
    record.setStep(254, MacroStep{4, StepAction::Press, 1000});
    const auto text = encodeMacroRecord(record, kEnglish);
    // Step 254 is the last slot. Its high delay byte is byte 44 + 254 × 4 + 3 = 1063, whose field
    // starts at 3189, and 1000 = 3 × 256 + 232 puts 003 there.
    EXPECT_EQ(text.substr(3189), u"003");
    EXPECT_EQ(decodeMacroRecord(text, kEnglish), record);
}

TEST(MacroCodec, DecodingToleratesShortAndMalformedValues) {
    // Text that ends early leaves the remaining bytes zero. A field is read by its leading digits
    // (1x2 reads as 1, x12 as 0), and only the low eight bits are kept (300 becomes 44). No case
    // gives a step count, so it stays 0.
    struct Case {
        const char* label;
        std::u16string text;
        std::uint8_t mode;
        std::uint16_t repeat;
    };
    const Case cases[] = {
        {"empty", u"", 0, 0},
        {"cut after mode", std::u16string(120, u'0') + u"002", 2, 0},
        {"non-digit field", std::u16string(120, u'0') + u"x12" + u"255001", 0, 0x1FF},
        {"digits then junk", std::u16string(120, u'0') + u"1x2" + u"044", 1, 44},
        {"low eight bits", std::u16string(120, u'0') + u"999" + u"300", 999 & 0xFF, 300 & 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto record = decodeMacroRecord(c.text, kEnglish);
        EXPECT_EQ(static_cast<int>(record.mode()), c.mode);
        EXPECT_EQ(record.repeatCount(), c.repeat);
        EXPECT_EQ(record.stepCount(), 0);
    }
}

TEST(MacroCodec, TwentyUnitNameFromAFileIsCutTo19) {
    // Twenty units of 97 fill all 40 name bytes with no terminator. Decoding keeps 19 units, byte
    // 38 becomes the zero after them, and decodeMacroName cuts the same way.
    std::u16string text;
    for (int i = 0; i < 20; ++i) {
        text += u"097000";
    }
    const auto record = decodeMacroRecord(text, kEnglish);
    EXPECT_EQ(record.name(), u"aaaaaaaaaaaaaaaaaaa");
    EXPECT_EQ(record.bytes()[38], 0);
    EXPECT_EQ(decodeMacroName(text), u"aaaaaaaaaaaaaaaaaaa");
}

TEST(KeyTranslation, EveryProducibleUsageRoundTripsInItsLayout) {
    // Different virtual keys can give the same usage, so the check is that the usage survives the
    // way back, not the virtual key.
    for (const int language : {kTurkish, kEnglish}) {
        SCOPED_TRACE(language);
        for (int vk = 0; vk < 256; ++vk) {
            const auto usage = virtualKeyToHid(static_cast<std::uint8_t>(vk), language);
            EXPECT_EQ(virtualKeyToHid(hidToVirtualKey(usage, language), language), usage)
                << "usage " << int{usage};
        }
    }
}

TEST(KeyTranslation, LanguageRows) {
    struct Case {
        std::uint8_t usage;
        std::uint8_t english;
        std::uint8_t turkish;
    };
    // 0x64, 0x35 in English and 0x2D in Turkish: the virtual keys added for keys by position.
    const Case cases[] = {{4, 65, 65},       {49, 220, 49},  {50, 192, 188},  {53, 0xE1, 192},
                          {54, 188, 191},    {55, 190, 220}, {56, 191, 190},  {45, 189, 0xE3},
                          {224, 162, 162},   {231, 92, 92},  {240, 240, 240}, {0, 0, 0},
                          {0x64, 0xE2, 0xE2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.usage});
        EXPECT_EQ(hidToVirtualKey(c.usage, kEnglish), c.english);
        EXPECT_EQ(hidToVirtualKey(c.usage, kTurkish), c.turkish);
    }
    // Some usages have virtual keys of their own in Turkish: 223 maps to 85 only there and stays
    // 223 in English.
    EXPECT_EQ(virtualKeyToHid(189, kTurkish), 86);
    EXPECT_EQ(virtualKeyToHid(223, kTurkish), 85);
    EXPECT_EQ(virtualKeyToHid(223, kEnglish), 223);
    for (const int language : {kEnglish, kTurkish}) {
        // The three virtual keys added for keys by position map back to their usages in either
        // language.
        EXPECT_EQ(virtualKeyToHid(0xE1, language), 0x35);
        EXPECT_EQ(virtualKeyToHid(0xE2, language), 0x64);
        EXPECT_EQ(virtualKeyToHid(0xE3, language), 0x2D);
    }
    EXPECT_EQ(hidToVirtualKey(50, 2), 192) << "non-zero languages use the English layout";
}

// Only distances that isCarriableMoveDistance accepts are written; each must read back as itself,
// and more than 200 of the 256 must be carriable.
TEST(MoveDistance, EveryCarriableDistanceReadsBackAfterAFileRoundTrip) {
    for (const int language : {kTurkish, kEnglish}) {
        SCOPED_TRACE(language);
        int carriable = 0;
        for (int d = 0; d < 256; ++d) {
            const auto distance = static_cast<std::uint8_t>(d);
            if (!isCarriableMoveDistance(distance, language)) {
                continue;
            }
            ++carriable;
            MacroRecord record;
            record.setStepCount(1);
            record.setStep(0, MacroStep{distance, StepAction::MoveRight, 30});
            const auto back = decodeMacroRecord(encodeMacroRecord(record, language), language);
            EXPECT_EQ(back.key(0), distance) << d;
        }
        EXPECT_GT(carriable, 200);
    }
}

TEST(MoveDistance, UnchangedKeysStillUseTheKeyTranslation) {
    MacroRecord record;
    record.setStep(0, MacroStep{10, StepAction::MoveUp, 30});
    record.setStep(1, MacroStep{0x2D, StepAction::Press, 30});
    const auto text = encodeMacroRecord(record, kEnglish);
    EXPECT_EQ(text.substr(44 * 3, 6), u"071242") << "distance 10 keeps the file byte 71";
    // Key 0x2D with Press goes through the key translation and is written as 189, its English
    // virtual key in LanguageRows.
    EXPECT_EQ(text.substr(48 * 3, 6), u"189001");
}

// Values outside 0..255 clamp to the ends. A value the file cannot carry is replaced by a
// carriable one: 120 becomes 119 in both languages, and 49 becomes 48 in Turkish.
TEST(MoveDistance, NearestCarriableDistance) {
    struct Case {
        std::int64_t typed;
        int language;
        std::uint8_t stored;
    };
    const Case cases[] = {{120, kEnglish, 119}, {120, kTurkish, 119}, {300, kEnglish, 255},
                          {-4, kEnglish, 0},    {10, kEnglish, 10},   {45, kEnglish, 45},
                          {45, kTurkish, 45},   {53, kEnglish, 53},   {53, kTurkish, 53},
                          {49, kTurkish, 48},   {100, kTurkish, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SCOPED_TRACE(c.language);
        EXPECT_EQ(nearestCarriableMoveDistance(c.typed, c.language), c.stored);
    }
    EXPECT_FALSE(isCarriableMoveDistance(120, kEnglish));
}

// Random records whose key bytes the layout can produce and whose distances the file can
// carry come back byte for byte; random text decodes without reading past its end.
TEST(MacroCodec, RandomRecordsRoundTripAndRandomTextDecodes) {
    // A fixed seed makes every run draw the same records and texts, so a failing round can be
    // repeated.
    std::mt19937 random(1234);
    const auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFFU); };
    for (const int language : {kTurkish, kEnglish}) {
        for (int round = 0; round < 200; ++round) {
            MacroRecord record;
            // Fills the name bytes except the last two, which stay zero.
            for (std::size_t i = 0; i < MacroRecord::kNameBytes - 2; ++i) {
                record.bytes()[i] = byte();
            }
            record.bytes()[40] = byte();
            record.setRepeatCount(static_cast<std::uint16_t>(random()));
            record.setStepCount(byte());
            for (std::size_t s = 0; s < MacroRecord::kStepSlots; ++s) {
                auto action = static_cast<StepAction>(byte());
                std::uint8_t key = byte();
                // Moves get a distance the file can carry and other actions get a usage the layout
                // can produce; these are the two kinds of key byte that come back unchanged.
                if (isMoveAction(action)) {
                    key = nearestCarriableMoveDistance(key, language);
                } else {
                    key = virtualKeyToHid(key, language);
                }
                record.setStep(s, MacroStep{key, action, static_cast<std::uint16_t>(random())});
            }
            ASSERT_EQ(decodeMacroRecord(encodeMacroRecord(record, language), language), record)
                << "language " << language << " round " << round;
        }
        for (int round = 0; round < 200; ++round) {
            // Up to 3299 units, about one in three an arbitrary 16-bit value and the rest decimal
            // digits; the name must still come out within its length bound.
            std::u16string text(random() % 3300, u'0');
            for (auto& unit : text) {
                unit = static_cast<char16_t>(random() % 3 == 0 ? random() & 0xFFFFU
                                                               : u'0' + random() % 10);
            }
            const auto record = decodeMacroRecord(text, language);
            EXPECT_LE(record.name().size(), MacroRecord::kMaxNameUnits);
        }
    }
}

} // namespace
} // namespace vel
