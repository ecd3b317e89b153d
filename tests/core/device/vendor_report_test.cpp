/*
 * Checks VendorReport, which turns commands and key and button events into feature reports sent
 * through a DeviceLink over a fake HID transport whose log records every report. The expected
 * bytes show that all commands share one report buffer: a command writes only its own bytes, so
 * bytes left by an earlier command travel in later reports until something overwrites them.
 * Host-side key slots and an active-low button byte change with each event before the report goes
 * out, and when no report can be sent the log stays empty while that state still changes. The
 * concurrency tests show the buffer is guarded and that ReleaseAll pauses outside that guard.
 */
#include "core/device/vendor_report.h"

#include "fake_hid.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace vel {
namespace {

using test::FakeHidTransport;
using test::RecordingSleeper;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kFeatureLength = 8;

class VendorReportTest : public ::testing::Test {
protected:
    // Every fixture test starts with an eight-byte feature report, so each expected report below
    // lists exactly eight bytes.
    void SetUp() override { connect(kFeatureLength); }

    void connect(std::uint16_t featureLength) {
        auto opened = transport.open("/dev/hidraw3", HidAccess::Write);
        ASSERT_TRUE(opened.ok());
        HidCapabilities caps;
        caps.usagePage = 0xff01;
        caps.usage = 1;
        // The feature report length sizes each sent report; the last test of this file shows what
        // other lengths do.
        caps.featureReportByteLength = featureLength;
        // The opened handle moves into a shared_ptr so the link can hold it.
        link.setWriteHandle(std::shared_ptr<HidHandle>(std::move(opened.value())), caps);
    }

    std::vector<Bytes> sent() {
        std::vector<Bytes> out;
        // Copies only the bytes of each log entry, oldest first, so callers can index and compare
        // them.
        for (const auto& entry : transport.log->sentReports()) {
            out.push_back(entry.bytes);
        }
        return out;
    }

    Bytes last() {
        auto all = sent();
        // An empty vector when nothing was sent, so a comparison fails instead of reading past the
        // end.
        return all.empty() ? Bytes{} : all.back();
    }

    FakeHidTransport transport;
    DeviceLink link;
    RecordingSleeper sleeper;
    // Members are constructed in declaration order, so link and sleeper exist before report takes
    // them; every fixture test shares this one report and its buffer.
    VendorReport report{link, sleeper};
};

TEST_F(VendorReportTest, CommandsWriteTheirBytesAndKeepTheRest) {
    // Each expected value is the whole buffer after the call, so the unchanged bytes show what a
    // command leaves alone.
    report.sendDpiLevel(3, 19, 1, 0x0b);
    EXPECT_EQ(last(), (Bytes{0x07, 0x09, 0x41, 0x3b, 0x0b, 0, 0, 0}));
    // 0x10 writes bytes 0-3 only; byte 4 still holds the enable mask.
    report.sendButtonAssignment(5, 11);
    EXPECT_EQ(last(), (Bytes{0x07, 0x10, 0x05, 0x0b, 0x0b, 0, 0, 0}));
    // Only the low byte of 0x1234 reaches byte 2, and byte 3 is written as zero.
    report.sendWheelStatus(0x1234);
    EXPECT_EQ(last(), (Bytes{0x07, 0x11, 0x34, 0x00, 0x0b, 0, 0, 0}));
    report.sendLighting(6);
    EXPECT_EQ(last(), (Bytes{0x07, 0x13, 0x7f, 0x16, 0x0b, 0, 0, 0}));
    // The usage goes out high byte first: 0x0223 becomes 0x02, 0x23.
    report.sendConsumerUsage(0x0223);
    EXPECT_EQ(last(), (Bytes{0x07, 0x17, 0x02, 0x23, 0x0b, 0, 0, 0}));
    report.sendClose();
    EXPECT_EQ(last(), (Bytes{0x07, 0x20, 0x00, 0x00, 0x0b, 0, 0, 0}));
}

TEST_F(VendorReportTest, FireIntervalIsBigEndianEighthsWithZeroTail) {
    struct Row {
        std::int32_t fireTime;
        std::uint8_t high;
        std::uint8_t low;
    };
    // The interval is divided by eight and truncated, high byte first: 300 / 8 = 37 = 0x25, 50 / 8
    // = 6, 7 / 8 = 0, 4096 / 8 = 512 = 0x0200.
    for (const Row& row :
         {Row{300, 0x00, 0x25}, Row{7, 0x00, 0x00}, Row{50, 0x00, 0x06}, Row{4096, 0x02, 0x00}}) {
        SCOPED_TRACE(row.fireTime);
        report.sendDpiLevel(0, 0xff, 0xff, 0xff); // dirty bytes 2-4
        report.sendFireInterval(row.fireTime);
        // Unlike the other commands, this one zeroes byte 4 as well, which the 0xff written just
        // before makes visible.
        EXPECT_EQ(last(), (Bytes{0x07, 0x12, row.high, row.low, 0, 0, 0, 0}));
    }
}

TEST_F(VendorReportTest, KeySlotsFollowPressAndRelease) {
    struct Step {
        std::uint8_t code;
        std::uint8_t action;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        Bytes slots; // bytes 2-7 of the last 0x15 report
    };
    const std::vector<Row> rows = {
        {"seventh key is dropped",
         {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}},
         {4, 5, 6, 7, 8, 9}},
        {"release of a key not held clears the sixth slot",
         {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {99, 2}},
         {4, 5, 6, 7, 8, 0}},
        {"release moves the later slots down",
         {{4, 1}, {5, 1}, {6, 1}, {5, 2}},
         {4, 6, 0, 0, 0, 0}},
        {"a held key pressed again takes a second slot", {{4, 1}, {4, 1}}, {4, 4, 0, 0, 0, 0}},
        {"one release removes only the first copy", {{4, 1}, {4, 1}, {4, 2}}, {4, 0, 0, 0, 0, 0}},
        {"release of the key in the sixth slot",
         {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {9, 2}},
         {4, 5, 6, 7, 8, 0}},
        {"another action resends the state", {{4, 1}, {4, 0}}, {4, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new VendorReport per row starts with empty key slots, while the shared link keeps one
        // transport log; each row sends at least one report, so the last entry is its own.
        VendorReport fresh(link, sleeper);
        for (const Step& step : row.steps) {
            fresh.SendKeyState(step.code, step.action);
        }
        const Bytes report15 = last();
        ASSERT_EQ(report15.size(), kFeatureLength);
        EXPECT_EQ(report15[1], 0x15);
        EXPECT_EQ(Bytes(report15.begin() + 2, report15.end()), row.slots);
    }
}

TEST_F(VendorReportTest, MouseButtonsAreActiveLowAndByteTwoIsCarriedOver) {
    // 0x2c is pressed first so key slot 0, sent in byte 2 of the 0x15 report, is nonzero when the
    // button report follows.
    report.SendKeyState(0x2c, 1);
    // Codes from 240 up clear bits of the active-low byte: 241 clears bit 1, so 0xff becomes 0xfd.
    report.SendKeyState(241, 1);
    // Byte 2 is not written by 0x16: it still holds key slot 0 of the previous 0x15.
    EXPECT_EQ(last(), (Bytes{0x07, 0x16, 0x2c, 0xfd, 0, 0, 0, 0}));
    report.SendKeyState(241, 2);
    EXPECT_EQ(last(), (Bytes{0x07, 0x16, 0x2c, 0xff, 0, 0, 0, 0}));
    report.SendKeyState(240, 1);
    report.SendKeyState(242, 1);
    // 240 clears bit 0 and 242 clears bit 2, while 241 was released again: 0xff & ~0x01 & ~0x04 =
    // 0xfa.
    EXPECT_EQ(report.buttonState(), 0xfa);
    // Codes 243 and above change nothing but still send the button report.
    const std::size_t before = sent().size();
    report.SendKeyState(243, 1);
    EXPECT_EQ(sent().size(), before + 1);
    EXPECT_EQ(last()[3], 0xfa);
}

TEST_F(VendorReportTest, ReleaseAllReleasesButtonsThenKeysWithPauses) {
    report.SendKeyState(4, 1);
    report.SendKeyState(240, 1);
    const std::size_t before = sent().size();
    report.ReleaseAll();
    const auto all = sent();
    // Exactly two reports: buttons with every bit high, whose byte 2 still holds key 4, then keys
    // with all six slots cleared.
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all[before], (Bytes{0x07, 0x16, 0x04, 0xff, 0, 0, 0, 0}));
    EXPECT_EQ(all[before + 1], (Bytes{0x07, 0x15, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sleeper.sleeps, (std::vector<std::chrono::milliseconds>{
                                  std::chrono::milliseconds(10), std::chrono::milliseconds(10)}));
}

TEST_F(VendorReportTest, ReleaseAllWaitsWithoutTheReportLock) {
    std::vector<std::thread> senders;
    std::vector<std::future<void>> done;
    // The sleeper calls this hook during each pause; it starts a sender thread and waits for it,
    // which can only finish if ReleaseAll does not hold the report lock while sleeping.
    sleeper.duringSleep = [&] {
        // Another thread must be able to send while ReleaseAll pauses.
        auto finished = std::make_shared<std::promise<void>>();
        done.push_back(finished->get_future());
        senders.emplace_back([this, finished] {
            report.sendConsumerUsage(0x00cd);
            finished->set_value();
        });
        // Only a guard against a hang: a send that waits for the lock never finishes, however
        // loaded the machine, while a free one finishes whenever its thread gets to run.
        EXPECT_EQ(done.back().wait_for(std::chrono::minutes(2)), std::future_status::ready);
    };
    report.ReleaseAll();
    for (auto& t : senders) {
        t.join();
    }
    // One sender per pause, matching the two pauses of the previous test.
    EXPECT_EQ(senders.size(), 2u);
}

TEST_F(VendorReportTest, ConcurrentSendersNeverMixTheirBytes) {
    constexpr int kRounds = 2000;
    std::thread ui([this] {
        for (int i = 0; i < kRounds; ++i) {
            // The two commands write different bytes 2 and 3, so writes mixed in the shared buffer
            // would show one code with the other's bytes.
            report.sendButtonAssignment(0x11, 0x22);
        }
    });
    std::thread executor([this] {
        for (int i = 0; i < kRounds; ++i) {
            report.sendConsumerUsage(0x3344);
        }
    });
    ui.join();
    executor.join();
    const auto all = sent();
    // Every call sent exactly one report.
    ASSERT_EQ(all.size(), 2u * kRounds);
    for (const Bytes& bytes : all) {
        if (bytes[1] == 0x10) {
            ASSERT_EQ(bytes[2], 0x11);
            ASSERT_EQ(bytes[3], 0x22);
        } else {
            ASSERT_EQ(bytes[1], 0x17);
            ASSERT_EQ(bytes[2], 0x33);
            ASSERT_EQ(bytes[3], 0x44);
        }
    }
}

TEST(VendorReportSendTest, LengthComesFromTheWriteCapabilities) {
    struct Row {
        const char* name;
        bool writeHandle;
        std::uint16_t featureLength;
        std::size_t expectedLength; // 0: nothing is sent
    };
    // 64 is sent at full size and 256 is the largest accepted, while 257 and 0 send nothing, as
    // does a link without a write handle.
    for (const Row& row :
         {Row{"no write handle", false, 64, 0}, Row{"full report length", true, 64, 64},
          Row{"largest the buffer serves", true, 256, 256},
          Row{"longer than the buffer", true, 257, 0}, Row{"no feature report", true, 0, 0}}) {
        SCOPED_TRACE(row.name);
        FakeHidTransport transport;
        DeviceLink link;
        RecordingSleeper sleeper;
        if (row.writeHandle) {
            auto opened = transport.open("/dev/hidraw1", HidAccess::Write);
            ASSERT_TRUE(opened.ok());
            HidCapabilities caps;
            caps.featureReportByteLength = row.featureLength;
            link.setWriteHandle(std::shared_ptr<HidHandle>(std::move(opened.value())), caps);
        }
        VendorReport report(link, sleeper);
        report.sendClose();
        // The key press gives a second logged report, and a slot to check when nothing is sent.
        report.SendKeyState(4, 1);
        const auto sent = transport.log->sentReports();
        if (row.expectedLength == 0) {
            EXPECT_TRUE(sent.empty());
            // The host-side state still changes: the send is fire and forget.
            EXPECT_EQ(report.keySlots()[0], 4);
        } else {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0].bytes.size(), row.expectedLength);
            EXPECT_EQ(sent[0].bytes[1], 0x20);
        }
    }
}

} // namespace
} // namespace vel
