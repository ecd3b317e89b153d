/*
 * Pins the byte layout of a macro record and how its setters clip what they are given. Reads and
 * writes outside the fixed name length and the 255 step slots are checked to leave the bytes
 * alone.
 */
#include "core/macros/macro_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace vel {
namespace {

TEST(MacroRecord, FieldsSitAtTheirFileOffsetsLittleEndian) {
    MacroRecord record;
    record.setName(u"Ab");
    record.setMode(MacroMode::RepeatCount);
    record.setRepeatCount(0x1234);
    record.setStepCount(3);
    record.setStep(0, MacroStep{4, StepAction::Press, 300});
    record.setStep(254, MacroStep{10, StepAction::MoveLeft, 1000});

    // Layout shown here: the name in UTF-16LE from byte 0, the mode at 40, the repeat count at 41
    // and 42 low byte first, and the step count at 43. Key and action pairs start at 44, and each
    // step's delay starts at 554 as two little-endian bytes, so slot 254's delay sits at 554 + 2 ×
    // 254 = 1062.
    const auto& b = record.bytes();
    EXPECT_EQ(b[0], u'A');
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], u'b');
    EXPECT_EQ(b[4], 0);
    EXPECT_EQ(b[40], 1);
    EXPECT_EQ(b[41], 0x34);
    EXPECT_EQ(b[42], 0x12);
    EXPECT_EQ(b[43], 3);
    EXPECT_EQ(b[44], 4);
    EXPECT_EQ(b[45], 1);
    EXPECT_EQ(b[554], 300 & 0xFF);
    EXPECT_EQ(b[555], 300 >> 8);
    EXPECT_EQ(b[44 + 2 * 254], 10);
    EXPECT_EQ(b[45 + 2 * 254], 0x82);
    EXPECT_EQ(b[1062], 1000 & 0xFF);
    EXPECT_EQ(b[1063], 1000 >> 8);

    EXPECT_EQ(record.name(), u"Ab");
    EXPECT_EQ(record.repeatCount(), 0x1234);
    EXPECT_EQ(record.step(254), (MacroStep{10, StepAction::MoveLeft, 1000}));
}

TEST(MacroRecord, NameIsCutTo19UnitsAndClearsTheOldBytes) {
    MacroRecord record;
    record.setName(u"abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(record.name(), u"abcdefghijklmnopqrs");
    // Bytes 38 and 39 stay zero after a 26-unit name, so the stored name ends in a zero unit.
    EXPECT_EQ(record.bytes()[38], 0);
    EXPECT_EQ(record.bytes()[39], 0);

    record.setName(u"\u00c7");
    EXPECT_EQ(record.name(), u"\u00c7");
    EXPECT_EQ(record.bytes()[0], 0xC7);
    // A shorter name zeroes every name byte after it, not just the next unit.
    for (std::size_t i = 2; i < MacroRecord::kNameBytes; ++i) {
        EXPECT_EQ(record.bytes()[i], 0) << i;
    }
}

TEST(MacroRecord, StepsOutsideTheSlotsReadZeroAndIgnoreWrites) {
    MacroRecord record;
    record.setStep(255, MacroStep{9, StepAction::Press, 9});
    record.setKey(1000, 9);
    // Slot 255 and key index 1000 lie outside the 255 slots, so both writes leave a default
    // record.
    EXPECT_EQ(record, MacroRecord{});
    EXPECT_EQ(record.step(255), MacroStep{});
}

TEST(MacroRecord, MakeStoresAtMost255Steps) {
    std::vector<MacroStep> steps(300, MacroStep{5, StepAction::Release, 30});
    const auto record = MacroRecord::make(u"New", MacroMode::WhileHeld, 1, steps);
    // The 300 steps given are cut to 255, the number of slots.
    EXPECT_EQ(record.stepCount(), 255);
    EXPECT_EQ(record.mode(), MacroMode::WhileHeld);
    EXPECT_TRUE(record.playsWhileHeld());
    EXPECT_EQ(record.step(254), (MacroStep{5, StepAction::Release, 30}));
}

} // namespace
} // namespace vel
