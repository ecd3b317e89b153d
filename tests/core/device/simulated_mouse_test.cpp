/*
 * Drives SimulatedMouse as a HID transport: DiscoverDevice opens a DeviceLink on it, VendorReport
 * feature reports change its SimulatedMouseState, and press, release and unplug produce input
 * reports or change events that are read back through the link's read channel. Two tests use a
 * reader thread blocked in readInputReport and check that wakeReader and unplug each end it with a
 * distinct error kind. The last two tests check TraceWriter's line format and that
 * TracingHidTransport logs reports in both directions at full length.
 */
#include "core/device/simulated_mouse.h"

#include "core/device/device_change_handler.h"
#include "core/device/discover_device.h"
#include "core/device/trace_writer.h"
#include "core/device/tracing_hid_transport.h"
#include "core/device/vendor_report.h"

#include "fake_hid.h"
#include "hex_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace vel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a 16-byte expected input report, the read channel's input length, with only bytes 0 to 2
// set and the rest zero.
Bytes inputReport(std::uint8_t code, std::uint8_t byte2) {
    Bytes report(16, 0);
    report[0] = 0x06;
    report[1] = code;
    report[2] = byte2;
    return report;
}

class SimulatedMouseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DiscoverDevice(mouse, link), 1); }

    Bytes read() {
        // The buffer is sized from the read channel's caps and prefilled with 0xee so any byte the
        // read leaves unwritten shows up in a comparison; on error the result is empty.
        Bytes buffer(link.readChannel().caps.inputReportByteLength, 0xee);
        auto got = link.readChannel().handle->readInputReport(buffer);
        if (!got.ok()) {
            return {};
        }
        buffer.resize(got.value());
        return buffer;
    }

    SimulatedMouse mouse;
    DeviceLink link;
    test::RecordingSleeper sleeper;
    VendorReport report{link, sleeper};
};

TEST_F(SimulatedMouseTest, OffersTheMouseCollectionsOnOneNode) {
    EXPECT_EQ(
        Bytes(SimulatedMouse::reportDescriptor().begin(), SimulatedMouse::reportDescriptor().end()),
        test::readHexFixture("mouse_vendor.hex"));
    EXPECT_EQ(link.devicePath(), SimulatedMouse::kPath);
    EXPECT_EQ(link.readChannel().caps.inputReportByteLength, 16);
    EXPECT_EQ(link.writeChannel().caps.featureReportByteLength, 64);
}

TEST_F(SimulatedMouseTest, KeepsWhatTheFeatureReportsSet) {
    report.sendButtonAssignment(3, 11);
    report.sendWheelStatus(7);
    const std::uint8_t codes[] = {4, 9, 15, 19};
    for (std::uint8_t n = 0; n < 4; ++n) {
        report.sendDpiLevel(n, codes[n], 1, 0x0b);
    }
    report.sendLighting(6);
    report.sendFireInterval(300);
    report.SendKeyState(0x04, 1);
    report.SendKeyState(240, 1);
    report.sendConsumerUsage(0x00cd);
    report.sendClose();

    const SimulatedMouseState s = mouse.state();
    EXPECT_EQ(s.buttonFunction[3], 11);
    EXPECT_EQ(s.wheelStatus, 7);
    EXPECT_EQ(s.dpiCode, (std::array<std::uint8_t, 4>{4, 9, 15, 19}));
    EXPECT_EQ(s.activeLevel, 1);
    EXPECT_EQ(s.enableMask, 0x0b);
    EXPECT_EQ(s.lightingCode, 6);
    EXPECT_EQ(s.fireTime, 296);
    EXPECT_EQ(s.heldKeys[0], 0x04);
    EXPECT_EQ(s.buttons, 0xfe);
    EXPECT_EQ(s.lastConsumerUsage, 0x00cd);
    EXPECT_TRUE(s.hostClosed);
    // Twelve feature reports: one button, one wheel, four DPI levels, one lighting, one fire
    // interval, two key states, one consumer usage and one close.
    EXPECT_EQ(s.featureReports, 12u);
}

TEST_F(SimulatedMouseTest, ButtonEventsAndDpiSteps) {
    report.sendButtonAssignment(4, 0);  // host-handled
    report.sendButtonAssignment(5, 6);  // DPI cycle
    report.sendButtonAssignment(6, 12); // DPI down
    for (std::uint8_t n = 0; n < 4; ++n) {
        report.sendDpiLevel(n, 5, 0, 0x0b); // levels 0, 1, 3 enabled; level 0 active
    }
    struct Row {
        const char* name;
        std::uint8_t button;
        bool press;
        Bytes expected;
    };
    // Rows run in sequence on the same mouse, so the DPI level carries over: cycling goes 0 to 1,
    // then 3 (level 2 is disabled), then back to 0, and DPI down from 0 wraps to 3.
    const std::vector<Row> rows = {
        {"press of a host button", 4, true, inputReport(0xf4, 0x00)},
        {"release", 4, false, inputReport(0xf4, 0x80)},
        {"cycle to level 1", 5, true, inputReport(0xf5, 1)},
        {"cycle skips disabled level 2", 5, true, inputReport(0xf5, 3)},
        {"cycle wraps to 0", 5, true, inputReport(0xf5, 0)},
        {"down wraps to 3", 6, true, inputReport(0xf6, 3)},
        {"DPI button release", 6, false, inputReport(0xf6, 0x80)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.press ? mouse.press(row.button) : mouse.release(row.button);
        EXPECT_EQ(read(), row.expected);
    }
    EXPECT_EQ(mouse.state().activeLevel, 3);
}

TEST_F(SimulatedMouseTest, WakeUnblocksAReader) {
    auto handle = link.readChannel().handle;
    // Nothing is queued, so the read blocks until wakeReader; the ASSERT inside the thread only
    // returns from the lambda.
    std::thread reader([&] {
        Bytes buffer(16);
        auto got = handle->readInputReport(buffer);
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error().kind, ErrorKind::Woken);
    });
    link.wakeReader();
    reader.join();
}

struct RemovalListener final : DeviceRemovalListener {
    int removals = 0;
    void deviceRemoved() override { ++removals; }
};

TEST_F(SimulatedMouseTest, UnplugEndsReadsAndReportsTheRemoval) {
    RemovalListener listener;
    DeviceChangeHandler handler(mouse, link, listener);
    std::uint8_t connected = 1;
    // The change callback routes the unplug through DeviceChangeHandler, which clears connected
    // and notifies the removal listener once.
    mouse.setChangeCallback([&](const DeviceChange& change) { handler.handle(change, connected); });
    auto handle = link.readChannel().handle;
    std::thread reader([&] {
        Bytes buffer(16);
        auto got = handle->readInputReport(buffer);
        ASSERT_FALSE(got.ok());
        EXPECT_EQ(got.error().kind, ErrorKind::Disconnected);
    });
    mouse.unplug();
    reader.join();
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(listener.removals, 1);
    // After unplug the mouse enumerates no devices and feature writes through the old handle fail.
    EXPECT_TRUE(mouse.enumerate().empty());
    EXPECT_FALSE(link.writeChannel().handle->setFeature(Bytes(64, 7)).ok());
}

TEST(TraceWriterTest, LineFormats) {
    std::ostringstream out;
    std::chrono::milliseconds now{0};
    TraceWriter trace(out, [&] { return std::chrono::steady_clock::duration(now); });
    trace.featureReport(Bytes{0x07, 0x10, 0x01, 0xab});
    now = std::chrono::milliseconds(4);
    trace.inputReport(Bytes{0x06, 0xf4, 0x00});
    now = std::chrono::milliseconds(20);
    trace.move(10, 0);
    trace.move(-3, -250);
    trace.launch("calculator");
    now = std::chrono::milliseconds(61021);
    trace.system("pointer-speed", 10);
    trace.priority("rtkit");
    // Each line starts with elapsed seconds to three decimals; feature reports are marked with >
    // and input reports with <, and move deltas always carry a sign, as 61021 ms printing as
    // +61.021 shows.
    EXPECT_EQ(out.str(), "+0.000 > 07 10 01 ab\n"
                         "+0.004 < 06 f4 00\n"
                         "+0.020 move +10 +0\n"
                         "+0.020 move -3 -250\n"
                         "+0.020 launch calculator\n"
                         "+61.021 system pointer-speed 10\n"
                         "+61.021 priority rtkit\n");
}

TEST(TracingHidTransportTest, TracesBothDirectionsAtFullLength) {
    SimulatedMouse mouse;
    std::ostringstream out;
    TraceWriter trace(out, [] { return std::chrono::steady_clock::duration::zero(); });
    TracingHidTransport traced(mouse, trace);
    DeviceLink link;
    ASSERT_EQ(DiscoverDevice(traced, link), 1);
    test::RecordingSleeper sleeper;
    VendorReport report(link, sleeper);
    report.sendClose();
    mouse.press(2);
    Bytes buffer(16);
    ASSERT_TRUE(link.readChannel().handle->readInputReport(buffer).ok());

    // sendClose sets only the first four bytes, yet the trace shows all 64 bytes of the feature
    // report, and the input line shows all 16 bytes.
    std::string expectedFeature = "+0.000 > 07 20 00 00";
    for (int i = 4; i < 64; ++i) {
        expectedFeature += " 00";
    }
    std::string expectedInput = "+0.000 < 06 f2 00";
    for (int i = 3; i < 16; ++i) {
        expectedInput += " 00";
    }
    EXPECT_EQ(out.str(), expectedFeature + "\n" + expectedInput + "\n");
}

} // namespace
} // namespace vel
