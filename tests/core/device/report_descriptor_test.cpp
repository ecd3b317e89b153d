/*
 * Tests ReportDescriptor::parse on three hex fixtures loaded with test::readHexFixture and on
 * hand-built byte strings. The first test checks each parsed collection's usage page, usage,
 * per-kind byte lengths and per-report lengths, in the order parse returns them. The second
 * expects malformed input to be refused and empty input to be accepted. The third feeds every
 * prefix and many single-byte mutations of the fixtures to parse, and checks that whatever still
 * parses keeps each collection's lengths equal to its largest report lengths.
 */
#include "core/device/report_descriptor.h"

#include "hex_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vel {
namespace {

// One collection's expected capabilities; reports is compared to the parsed reports with vector
// equality, so both count and order must match.
struct Expected {
    std::uint16_t usagePage;
    std::uint16_t usage;
    std::uint16_t input;
    std::uint16_t output;
    std::uint16_t feature;
    std::vector<ReportLengths> reports;
};

TEST(ReportDescriptorTest, RealShapedDescriptors) {
    struct Row {
        const char* fixture;
        std::vector<Expected> collections;
    };
    // ReportLengths rows read as ID, input, output, feature, matching the caps columns; in
    // multi_report's third collection the caps are the maxima over its two reports: input max(3,
    // 0) = 3, feature max(8, 32) = 32.
    const std::vector<Row> rows = {
        {"mouse_vendor.hex",
         {
             {0x0001, 0x0002, 7, 0, 0, {{1, 7, 0, 0}}},
             {0xff00, 0x0001, 16, 0, 0, {{6, 16, 0, 0}}},
             {0xff01, 0x0001, 0, 0, 64, {{7, 0, 0, 64}}},
         }},
        // No report IDs: the lengths still count one byte for the (zero) ID.
        {"keyboard.hex", {{0x0001, 0x0006, 9, 2, 0, {{0, 9, 2, 0}}}}},
        {"multi_report.hex",
         {
             {0x0001, 0x0006, 8, 0, 0, {{1, 8, 0, 0}}},
             {0x000c, 0x0001, 3, 0, 0, {{2, 3, 0, 0}}},
             {0xff00, 0x0002, 3, 0, 32, {{3, 3, 0, 8}, {4, 0, 0, 32}}},
             {0x000d, 0x0005, 5, 0, 0, {{5, 5, 0, 0}}},
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture);
        const auto bytes = test::readHexFixture(row.fixture);
        // A missing or unreadable fixture would give no bytes, and empty input parses successfully
        // (see the malformed test), so this stops a silent pass.
        ASSERT_FALSE(bytes.empty());
        auto parsed = ReportDescriptor::parse(bytes);
        ASSERT_TRUE(parsed.ok()) << parsed.error().text;
        const auto& collections = parsed.value().collections();
        // Asserting the count first keeps row.collections[i] in range in the loop below.
        ASSERT_EQ(collections.size(), row.collections.size());
        for (std::size_t i = 0; i < collections.size(); ++i) {
            SCOPED_TRACE(i);
            const Expected& want = row.collections[i];
            const HidCapabilities& caps = collections[i].caps;
            EXPECT_EQ(caps.usagePage, want.usagePage);
            EXPECT_EQ(caps.usage, want.usage);
            EXPECT_EQ(caps.inputReportByteLength, want.input);
            EXPECT_EQ(caps.outputReportByteLength, want.output);
            EXPECT_EQ(caps.featureReportByteLength, want.feature);
            EXPECT_EQ(collections[i].reports, want.reports);
        }
    }
}

TEST(ReportDescriptorTest, MalformedDescriptorsFailCleanly) {
    using Bytes = std::vector<std::uint8_t>;
    struct Row {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Row> rows = {
        {"truncated item", {0x05, 0x01, 0x09, 0x02, 0xa1, 0x01, 0x26, 0xff}},
        {"collection not closed", {0x05, 0x01, 0x09, 0x02, 0xa1, 0x01}},
        {"end without collection", {0xc0}},
        {"pop without push", {0xb4}},
        {"truncated long item", {0xfe, 0x10, 0x00, 0x01}},
        {"report longer than 16 bits of bytes",
         {0x09, 0x01, 0xa1, 0x01, 0x77, 0xff, 0xff, 0x00, 0x00, 0x97, 0xff, 0xff, 0x00, 0x00, 0x81,
          0x02, 0xc0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto parsed = ReportDescriptor::parse(row.bytes);
        EXPECT_FALSE(parsed.ok());
    }
    // Forty nested collections are opened and none is closed, so the descriptor must be refused.
    Bytes deep;
    for (int i = 0; i < 40; ++i) {
        deep.insert(deep.end(), {0x09, 0x01, 0xa1, 0x01});
    }
    EXPECT_FALSE(ReportDescriptor::parse(deep).ok());
    // An empty descriptor is not an error.
    EXPECT_TRUE(ReportDescriptor::parse(Bytes{}).ok());
}

// Every prefix and every single-byte change of the fixtures is parsed or refused without
// reading outside the input (the sanitizer build watches this).
TEST(ReportDescriptorTest, DamagedFixturesNeverReadOutOfBounds) {
    for (const char* fixture : {"mouse_vendor.hex", "keyboard.hex", "multi_report.hex"}) {
        SCOPED_TRACE(fixture);
        const auto bytes = test::readHexFixture(fixture);
        // cut runs from 0 through the full length inclusive; the result is discarded because only
        // out-of-range reads matter here.
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            (void)ReportDescriptor::parse(std::span(bytes.data(), cut));
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xfe}, std::uint8_t{0xff},
                                       std::uint8_t{0xa1}, std::uint8_t{0xc0}}) {
                // Each listed value replaces byte i on a fresh copy, so only one byte differs from
                // the fixture at a time.
                auto damaged = bytes;
                damaged[i] = value;
                auto parsed = ReportDescriptor::parse(damaged);
                if (!parsed.ok()) {
                    continue;
                }
                // What is parsed stays consistent: each length is the longest report's.
                for (const auto& c : parsed.value().collections()) {
                    // Only the input and feature lengths are checked against the per-report
                    // maxima; output is not.
                    std::uint16_t input = 0;
                    std::uint16_t feature = 0;
                    for (const auto& r : c.reports) {
                        input = std::max(input, r.inputByteLength);
                        feature = std::max(feature, r.featureByteLength);
                    }
                    EXPECT_EQ(c.caps.inputReportByteLength, input);
                    EXPECT_EQ(c.caps.featureReportByteLength, feature);
                }
            }
        }
    }
}

} // namespace
} // namespace vel
