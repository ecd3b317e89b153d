/*
 * Runs device discovery and device-change handling against the fake HID transport, and checks
 * which collections get opened, for which access, and when the search stops. DiscoverDevice fills
 * a DeviceLink with a read channel and a write channel from the transport's enumerated list. The
 * tests then read the open log, the link's channels and any report a VendorReport sends through
 * the link. The change-handler tests first run a discovery so the link knows the mouse's node,
 * then feed one event and compare the connected flag, the removals and the number of enumerations.
 */
#include "core/device/device_change_handler.h"
#include "core/device/discover_device.h"
#include "core/device/mouse_ids.h"
#include "core/device/vendor_report.h"

#include "fake_hid.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

using test::FakeHidTransport;
using test::hidInterface;
using OpenList = std::vector<std::pair<std::string, HidAccess>>;

// One above the mouse's product id, so the vendor id matches and the product does not.
constexpr std::uint16_t kOtherProduct = MouseProductId + 1;

// The mouse's vendor and product ids with usage 1, a 16-byte input report and a 64-byte feature
// report; only the path and the usage page vary.
HidInterfaceInfo mouse(std::string path, std::uint16_t usagePage) {
    return hidInterface(std::move(path), MouseVendorId, MouseProductId, usagePage, 1, 16, 64);
}

// The 0xff00 collection gives the read handle and the 0xff01 collection gives the write handle.
// The other vendor's entries and the mouse's 0x0001 collection are passed over, and once both
// handles are open the later 0xff01 entry is not reached.
TEST(DiscoverDeviceTest, CollectionsAtDifferentIndicesAreBothOpenedThenTheSearchStops) {
    FakeHidTransport transport;
    transport.interfaces = {
        hidInterface("/dev/hidraw0", 0x046a, 0x0011, 0x0001, 0x0006),
        mouse("/dev/hidraw1", 0x0001),
        mouse("/dev/hidraw2", 0xff00),
        hidInterface("/dev/hidraw3", 0x046a, 0x0011, 0x000c, 0x0001),
        mouse("/dev/hidraw4", 0xff01),
        mouse("/dev/hidraw5", 0xff01), // past the stop: never opened
    };
    DeviceLink link;
    EXPECT_EQ(DiscoverDevice(transport, link), 1);
    EXPECT_EQ(transport.log->opens,
              (OpenList{{"/dev/hidraw2", HidAccess::Read}, {"/dev/hidraw4", HidAccess::Write}}));
    // The recorded device path here is the write collection's node, not the reader's.
    EXPECT_EQ(link.devicePath(), "/dev/hidraw4");
    // Each channel keeps the caps of its own collection: 16 is the read collection's input length
    // and 64 is the write collection's feature length.
    EXPECT_EQ(link.readChannel().caps.inputReportByteLength, 16);
    EXPECT_EQ(link.writeChannel().caps.featureReportByteLength, 64);
}

// Three collections on one path still cost exactly two opens, one per access, and each open gives
// its own handle.
TEST(DiscoverDeviceTest, OneNodeCarryingBothCollectionsServesBothHandles) {
    FakeHidTransport transport;
    transport.interfaces = {mouse("/dev/hidraw7", 0x0001), mouse("/dev/hidraw7", 0xff00),
                            mouse("/dev/hidraw7", 0xff01)};
    DeviceLink link;
    EXPECT_EQ(DiscoverDevice(transport, link), 1);
    EXPECT_EQ(transport.log->opens,
              (OpenList{{"/dev/hidraw7", HidAccess::Read}, {"/dev/hidraw7", HidAccess::Write}}));
    ASSERT_NE(link.readChannel().handle, nullptr);
    ASSERT_NE(link.writeChannel().handle, nullptr);
}

// The other product's entries carry the very usage pages the mouse uses, so only the product id
// keeps them out.
TEST(DiscoverDeviceTest, AnotherProductOfTheVendorNeverReceivesReports) {
    FakeHidTransport transport;
    transport.interfaces = {
        hidInterface("/dev/hidraw0", MouseVendorId, kOtherProduct, 0xff01, 1, 0, 64),
        hidInterface("/dev/hidraw1", MouseVendorId, kOtherProduct, 0xff00, 1, 16, 0),
        mouse("/dev/hidraw2", 0xff01),
    };
    DeviceLink link;
    EXPECT_EQ(DiscoverDevice(transport, link), 1);
    EXPECT_EQ(transport.log->opens, (OpenList{{"/dev/hidraw2", HidAccess::Write}}));
    test::RecordingSleeper sleeper;
    // sendClose goes out through the write channel, so the single recorded report names the
    // mouse's node.
    VendorReport report(link, sleeper);
    report.sendClose();
    const auto sent = transport.log->sentReports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/dev/hidraw2");
}

TEST(DiscoverDeviceTest, PresenceAndTheSearchBound) {
    struct Row {
        const char* name;
        std::vector<HidInterfaceInfo> interfaces;
        std::uint8_t present;
    };
    // A hundred collections of another device put the mouse at index 100; the copy below drops the
    // first of them, which leaves the mouse at index 99.
    std::vector<HidInterfaceInfo> beyondBound;
    for (int i = 0; i < 100; ++i) {
        beyondBound.push_back(hidInterface("/dev/other" + std::to_string(i), 1, 2, 1, 2));
    }
    beyondBound.push_back(mouse("/dev/hidraw100", 0xff00));
    std::vector<HidInterfaceInfo> atBound(beyondBound.begin() + 1, beyondBound.end());

    // present counts sightings of the mouse's ids, not opened handles: a mouse with only its
    // generic collection, or one followed by another device, still gives 1.
    const std::vector<Row> rows = {
        {"nothing present", {}, 0},
        {"no matching identifiers", {hidInterface("/dev/hidraw0", 1, 2, 0xff00, 1)}, 0},
        // The last collection examined is another device; the mouse was seen before it.
        {"mouse seen before the last index",
         {mouse("/dev/hidraw0", 0xff00), hidInterface("/dev/hidraw1", 1, 2, 1, 6)},
         1},
        {"mouse without its vendor collections", {mouse("/dev/hidraw0", 0x0001)}, 1},
        {"mouse at index 100 is not searched", beyondBound, 0},
        {"mouse at index 99 is found", atBound, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeHidTransport transport;
        transport.interfaces = row.interfaces;
        DeviceLink link;
        EXPECT_EQ(DiscoverDevice(transport, link), row.present);
        // When the mouse was not found, nothing may have been opened and both channels stay empty.
        if (row.present == 0) {
            EXPECT_EQ(link.readChannel().handle, nullptr);
            EXPECT_EQ(link.writeChannel().handle, nullptr);
            EXPECT_TRUE(transport.log->opens.empty());
        }
    }
}

TEST(DiscoverDeviceTest, AFailedOpenCountsAsFilledAndSendsNothing) {
    FakeHidTransport transport;
    transport.interfaces = {mouse("/dev/hidraw2", 0xff01), mouse("/dev/hidraw3", 0xff00),
                            mouse("/dev/hidraw4", 0xff01)};
    transport.failingOpens = {"/dev/hidraw2"};
    DeviceLink link;
    EXPECT_EQ(DiscoverDevice(transport, link), 1);
    // writeHandleSet tells a filled slot apart from an opened handle: here it is true while the
    // handle is null.
    EXPECT_TRUE(link.writeHandleSet());
    EXPECT_EQ(link.writeChannel().handle, nullptr);
    EXPECT_EQ(link.openError(), "open /dev/hidraw2: EACCES");
    // The failed write handle counts as filled, so the search stopped at the read handle.
    EXPECT_EQ(transport.log->opens.size(), 2u);
    test::RecordingSleeper sleeper;
    VendorReport report(link, sleeper);
    report.sendClose();
    // With a null write handle, sendClose reaches no node, so nothing is recorded.
    EXPECT_TRUE(transport.log->sentReports().empty());
}

TEST(DiscoverDeviceTest, ASecondSearchWakesAndDropsTheEarlierHandles) {
    FakeHidTransport transport;
    transport.interfaces = {mouse("/dev/hidraw2", 0xff00), mouse("/dev/hidraw2", 0xff01)};
    DeviceLink link;
    ASSERT_EQ(DiscoverDevice(transport, link), 1);
    // handles lists opens in order, so index 0 is the reader opened for the 0xff00 collection.
    test::FakeHidHandle* firstReader = transport.handles.at(0);
    // This copy keeps the first reader alive after the link lets go of it, so the raw pointer
    // above stays valid for the woken check.
    auto heldByReader = link.readChannel().handle; // the event reader's share
    transport.interfaces.clear();
    // The empty list makes the second search find nothing. It still wakes the earlier reader, so a
    // thread blocked on it returns, and it clears the read slot.
    EXPECT_EQ(DiscoverDevice(transport, link), 0);
    EXPECT_TRUE(firstReader->woken());
    EXPECT_EQ(link.readChannel().handle, nullptr);
    EXPECT_FALSE(link.readHandleSet());
}

// Counts deviceRemoved calls so each row can check how many removals were reported.
struct RecordingListener final : DeviceRemovalListener {
    int removals = 0;
    void deviceRemoved() override { ++removals; }
};

TEST(DeviceChangeTest, EventsForTheMouseAndForOthers) {
    using Kind = DeviceChange::Kind;
    struct Row {
        const char* name;
        DeviceChange change;
        std::uint8_t connectedBefore;
        std::uint8_t connectedAfter;
        int removals;
        int searches; // enumerations after the start-up search
    };
    // The mouse's node is /dev/hidraw4. Paths match whatever their case, but only as a whole, so
    // hidraw40 is ignored. A removal of the mouse clears connected and reports even when connected
    // was already 0; an arrival searches again only while disconnected.
    const std::vector<Row> rows = {
        {"removal of another device", {Kind::Removal, "/dev/hidraw9"}, 1, 1, 0, 0},
        {"removal of the mouse", {Kind::Removal, "/dev/hidraw4"}, 1, 0, 1, 0},
        {"removal, path differing in case", {Kind::Removal, "/DEV/HIDRAW4"}, 1, 0, 1, 0},
        {"removal while hidden or not", {Kind::Removal, "/dev/hidraw4"}, 0, 0, 1, 0},
        {"arrival while connected", {Kind::Arrival, "/dev/hidraw4"}, 1, 1, 0, 0},
        {"arrival while disconnected searches", {Kind::Arrival, "/Dev/Hidraw4"}, 0, 1, 0, 1},
        {"arrival of another device", {Kind::Arrival, "/dev/hidraw5"}, 0, 0, 0, 0},
        {"other events", {Kind::Other, "/dev/hidraw4"}, 1, 1, 0, 0},
        {"longer path sharing the prefix", {Kind::Removal, "/dev/hidraw40"}, 1, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeHidTransport transport;
        transport.interfaces = {mouse("/dev/hidraw4", 0xff00), mouse("/dev/hidraw4", 0xff01)};
        DeviceLink link;
        ASSERT_EQ(DiscoverDevice(transport, link), 1);
        RecordingListener listener;
        DeviceChangeHandler handler(transport, link, listener);
        std::uint8_t connected = row.connectedBefore;
        handler.handle(row.change, connected);
        EXPECT_EQ(connected, row.connectedAfter);
        EXPECT_EQ(listener.removals, row.removals);
        // One enumeration is the start-up discovery; each search the event causes adds one more.
        EXPECT_EQ(transport.log->enumerations, 1 + row.searches);
    }
}

TEST(DeviceChangeTest, NothingIsWatchedBeforeTheMouseWasSeen) {
    FakeHidTransport transport;
    DeviceLink link;
    ASSERT_EQ(DiscoverDevice(transport, link), 0);
    RecordingListener listener;
    DeviceChangeHandler handler(transport, link, listener);
    std::uint8_t connected = 0;
    handler.handle({DeviceChange::Kind::Removal, ""}, connected);
    handler.handle({DeviceChange::Kind::Arrival, ""}, connected);
    // Neither event matches before the mouse was seen, so no removal is reported and no search
    // runs beyond the start-up one.
    EXPECT_EQ(listener.removals, 0);
    EXPECT_EQ(transport.log->enumerations, 1);
}

} // namespace
} // namespace vel
