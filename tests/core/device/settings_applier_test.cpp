#include "core/device/settings_applier.h"

#include "core/device/device_exit.h"
#include "core/device/discover_device.h"
#include "core/device/mouse_ids.h"
#include "core/device/recording_pointer_settings.h"
#include "core/device/simulated_mouse.h"
#include "core/device/trace_writer.h"
#include "core/device/tracing_hid_transport.h"
#include "core/driver/driver.h"
#include "core/driver/driver_settings_applier_host.h"
#include "core/settings/settings_file.h"

#include "../settings/temp_folder.h"
#include "fake_hid.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records listener callbacks in call order so the order test can check that pending macro edits
// are committed before the repaint.
struct RecordingListener final : DriverListener {
    std::vector<std::string> calls;
    void commitPendingMacroEdits() override { calls.push_back("commit"); }
    void repaintRequested() override { calls.push_back("repaint"); }
};

// Logs every (group, macro) request; a negative group yields a default-constructed MacroRecord,
// otherwise a WhileHeld record named from u'0' + group.
struct RecordingMacroLoader final : MacroLoader {
    std::vector<std::pair<int, int>> calls;
    MacroRecord loadMacroFromGroup(int group, int macro) override {
        calls.emplace_back(group, macro);
        if (group < 0) {
            return {};
        }
        MacroRecord record;
        record.setName(u"g" + std::u16string(1, static_cast<char16_t>(u'0' + group)));
        record.setMode(MacroMode::WhileHeld);
        return record;
    }
};

// A driver on a copy of the shipped data, connected to a fake mouse whose reports are kept.
class ApplyTest : public ::testing::Test {
protected:
    // The data folder is copied before loadStartupState so the driver reads the copy;
    // DiscoverDevice must find exactly the one fake interface so link is open before any test
    // sends.
    void SetUp() override {
        std::filesystem::copy(VEL_DATA_DIR, folder.path(),
                              std::filesystem::copy_options::recursive);
        driver.loadStartupState();
        driver.setListener(&listener);
        transport.interfaces = {
            test::hidInterface("/dev/hidraw3", MouseVendorId, MouseProductId, 0xff01, 1, 0, 8),
        };
        ASSERT_EQ(DiscoverDevice(transport, link), 1);
    }

    // Scans the whole log since SetUp, so callers either count before and after an apply or take
    // the last entries.
    std::vector<Bytes> sent(std::uint8_t command) {
        std::vector<Bytes> out;
        for (const auto& r : transport.log->sentReports()) {
            if (r.bytes[1] == command) {
                out.push_back(r.bytes);
            }
        }
        return out;
    }

    // Declaration order is construction order: folder precedes driver, link precedes report, and
    // host precedes applier, because each later member is built from an earlier one.
    TempFolder folder;
    Driver driver{folder.path()};
    RecordingListener listener;
    test::FakeHidTransport transport;
    DeviceLink link;
    test::RecordingSleeper sleeper;
    VendorReport report{link, sleeper};
    RecordingPointerSettings pointer;
    RecordingMacroLoader macros;
    ButtonPlayTable table;
    DriverSettingsApplierHost host{driver};
    SettingsApplier applier{host, driver.settingsFile(), report, pointer, macros, table};
};

// The profile edits accumulate across rows and sent() covers the whole log, so before marks where
// this row's four reports start; only bytes 2 to 4 of each are compared.
TEST_F(ApplyTest, DpiWorkedExampleAndEnableMask) {
    struct Row {
        const char* name;
        std::array<std::uint8_t, 4> steps;
        std::array<std::uint8_t, 4> enabled;
        std::int32_t level;
        std::vector<Bytes> bytes234;
    };
    const std::vector<Row> rows = {
        {"worked example",
         {3, 8, 13, 17},
         {1, 1, 0, 1},
         1,
         {{0x01, 0x48, 0x0b}, {0x01, 0x99, 0x0b}, {0x01, 0xfa, 0x0b}, {0x41, 0x3b, 0x0b}}},
        {"all levels disabled",
         {0, 9, 10, 16},
         {0, 0, 0, 0},
         0,
         {{0x00, 0x18, 0x00}, {0x00, 0xa9, 0x00}, {0x00, 0xca, 0x00}, {0x40, 0x2b, 0x00}}},
        {"step above the table is the last step",
         {200, 17, 17, 17},
         {1, 0, 0, 0},
         3,
         {{0x43, 0x38, 0x01}, {0x43, 0x39, 0x01}, {0x43, 0x3a, 0x01}, {0x43, 0x3b, 0x01}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = sent(0x09).size();
        driver.editProfile([&](SettingsProfile& p) {
            p.dpiStep = row.steps;
            p.dpiEnabled = row.enabled;
            p.dpiLevel = row.level;
        });
        applier.ApplySettings();
        const auto dpi = sent(0x09);
        ASSERT_EQ(dpi.size(), before + 4);
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(Bytes(dpi[before + n].begin() + 2, dpi[before + n].begin() + 5),
                      row.bytes234[n]);
        }
    }
}

// Each row sets button 2's function and applies. Rows with loads false expect the macro preset in
// slot 2 to survive. Rows with loads true expect the loader to have been asked for the listed
// pair, for example code 258 asks for (0, 2) and code 21 asks for (-1, 21), and expect the slot to
// be rewritten.
TEST_F(ApplyTest, ButtonsAreTranslatedMarkedAndTheirMacrosLoaded) {
    struct Row {
        std::int32_t code;
        std::uint8_t device;
        bool dpi;
        bool rate;
        bool loads;       // the slot is rewritten from the loader
        int group, macro; // what the loader is asked
    };
    const std::vector<Row> rows = {
        {0, 0, false, false, false, 0, 0},   {1, 1, false, false, false, 0, 0},
        {6, 6, true, false, false, 0, 0},    {11, 7, false, false, false, 0, 0},
        {14, 10, false, true, false, 0, 0},  {15, 11, true, false, false, 0, 0},
        {16, 12, true, false, false, 0, 0},  {17, 13, false, false, false, 0, 0},
        {7, 0, false, false, true, -1, 7},   {21, 0, false, false, true, -1, 21},
        {30, 0, false, false, true, -1, 30}, {39, 0, false, false, true, -1, 39},
        {258, 0, false, false, true, 0, 2},  {7709, 0, false, false, true, 29, 29},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // Button 2 held a macro from an earlier apply; a code the mouse handles keeps it.
        const MacroRecord earlier = MacroRecord::make(u"earlier", MacroMode::Once, 1, {});
        // Slot 2 is reset before every row so a rewrite left by a previous row cannot hide a
        // missing one.
        table.set(2, true, true, &earlier);
        macros.calls.clear();
        driver.editProfile([&](SettingsProfile& p) { p.keyFunction[2] = row.code; });
        applier.ApplySettings();

        // The eight reports from this apply are the last eight in the log, one per button (the
        // order test shows eight), and index 2 among them is taken as button 2's.
        const Bytes assignment = sent(0x10).at(sent(0x10).size() - 8 + 2);
        EXPECT_EQ(assignment[2], driver.state().keyMap[2]);
        EXPECT_EQ(assignment[3], row.device);
        ButtonPlayTable::Entry entry;
        ASSERT_TRUE(table.copy(2, entry));
        EXPECT_EQ(entry.dpiFunction, row.dpi);
        EXPECT_EQ(entry.rateFunction, row.rate);
        if (row.loads) {
            ASSERT_NE(std::find(macros.calls.begin(), macros.calls.end(),
                                std::make_pair(row.group, row.macro)),
                      macros.calls.end());
            // A negative group makes the loader return an empty record, so the slot must hold
            // exactly that; otherwise the loader's WhileHeld record is in place and macroMode(2)
            // reports 2.
            if (row.group < 0) {
                EXPECT_EQ(entry.macro, MacroRecord{});
            } else {
                EXPECT_EQ(entry.macro.mode(), MacroMode::WhileHeld);
                EXPECT_EQ(table.macroMode(2), 2);
            }
        } else {
            EXPECT_EQ(entry.macro, earlier);
        }
    }
}

// A fresh RecordingPointerSettings per row sets which reads succeed, and a separate applier is
// built over it. A failed read drops only that setting's write. Out-of-table inputs still write:
// pointer speed 10 gives 18 and wheel speed 255 gives 0.
TEST_F(ApplyTest, DesktopSettingsFollowTheTablesAndSkipFailedReads) {
    struct Row {
        std::uint8_t pointerSpeed;
        std::uint8_t wheelSpeed;
        bool pointerReadable;
        bool wheelReadable;
        std::vector<std::string> writes;
    };
    const std::vector<Row> rows = {
        {0, 0, true, true, {"pointer-speed 1", "wheel-lines 1"}},
        {5, 2, true, true, {"pointer-speed 10", "wheel-lines 3"}},
        {8, 9, true, true, {"pointer-speed 16", "wheel-lines 10"}},
        {9, 255, true, true, {"pointer-speed 18", "wheel-lines 0"}},
        {10, 1, true, false, {"pointer-speed 18"}},
        {3, 1, false, true, {"wheel-lines 2"}},
        {3, 1, false, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pointerSpeed) + "/" + std::to_string(row.wheelSpeed));
        RecordingPointerSettings desktop;
        desktop.setReadable(row.pointerReadable, row.wheelReadable);
        SettingsApplier apply(host, driver.settingsFile(), report, desktop, macros, table);
        driver.editProfile([&](SettingsProfile& p) {
            p.pointerSpeed = row.pointerSpeed;
            p.wheelSpeed = row.wheelSpeed;
        });
        apply.ApplySettings();
        EXPECT_EQ(desktop.writes(), row.writes);
    }
}

TEST_F(ApplyTest, LightingAndFireTime) {
    struct Row {
        std::uint8_t mode;
        std::uint8_t code;
        std::int32_t fireTime;
        std::uint8_t high, low;
    };
    // Modes 3 and 9 give the same code, fire times 300 and 299 give the same bytes, and 7 and 0
    // both give zero; appliedLightingMode still returns the mode as given, so 9 is reported as 9.
    for (const Row& row :
         {Row{0, 0x10, 50, 0x00, 0x06}, Row{1, 0x13, 300, 0x00, 0x25}, Row{2, 0x16, 7, 0x00, 0x00},
          Row{3, 0x17, 0, 0x00, 0x00}, Row{9, 0x17, 299, 0x00, 0x25}}) {
        SCOPED_TRACE(int{row.mode});
        driver.editProfile([&](SettingsProfile& p) {
            p.lightingMode = row.mode;
            p.fireTime = row.fireTime;
        });
        applier.ApplySettings();
        EXPECT_EQ(sent(0x13).back()[3], row.code);
        EXPECT_EQ(sent(0x13).back()[2], 0x7f);
        EXPECT_EQ(applier.appliedLightingMode(), row.mode);
        EXPECT_EQ(sent(0x12).back(), (Bytes{0x07, 0x12, row.high, row.low, 0, 0, 0, 0}));
    }
}

TEST_F(ApplyTest, StepsRunInOrderAndTheSnapshotMatchesTheProfile) {
    // A separate SettingsFile on the config path reloads from disk inside onSend, showing what had
    // been written at the moment of each send.
    SettingsFile file(driver.state().configPath);
    const int current = driver.state().currentProfile;
    // Unapplied edits: the snapshot and the profile's own section are one change of the file,
    // written before the first send.
    driver.editProfile([](SettingsProfile& p) {
        p.fireTime = 123;
        p.keyFunction[7] = 14;
    });
    std::vector<std::string> order;
    // Runs for each sent report; it formats the second byte as two hex digits and tags whether the
    // snapshot and the current profile's section already hold fireTime 123.
    transport.log->onSend = [&](const Bytes& bytes) {
        SettingsProfile snapshot;
        SettingsProfile own;
        file.loadProfile(snapshot, kSnapshotProfile, false, driver.state().keyCount, 1);
        file.loadProfile(own, current, false, driver.state().keyCount, 1);
        char command[8];
        std::snprintf(command, sizeof command, "%02x", bytes[1]);
        order.push_back(std::string(command) + (snapshot.fireTime == 123 ? " snap" : "") +
                        (own.fireTime == 123 ? " own" : ""));
    };
    listener.calls.clear();
    applier.ApplySettings();
    // Cleared before order and file, which the callback captures by reference, go out of scope.
    transport.log->onSend = nullptr;

    // Every entry carries both tags, so both sections were written before the first send; after
    // that come eight reports of one kind, then one, four, one and one of the others.
    const std::vector<std::string> expected = {
        "10 snap own", "10 snap own", "10 snap own", "10 snap own", "10 snap own",
        "10 snap own", "10 snap own", "10 snap own", "11 snap own", "09 snap own",
        "09 snap own", "09 snap own", "09 snap own", "13 snap own", "12 snap own"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"commit", "repaint"}));

    SettingsProfile snapshot;
    SettingsProfile own;
    file.loadProfile(snapshot, kSnapshotProfile, false, driver.state().keyCount, 1);
    file.loadProfile(own, current, false, driver.state().keyCount, 1);
    // After apply, the snapshot section equals the current profile's own section, and the file
    // still names the same current profile.
    EXPECT_EQ(snapshot, own);
    EXPECT_EQ(own.fireTime, 123);
    EXPECT_EQ(file.readCurrentProfile().number, current);
}

// With the link closed, no button reports go out, the profile still reaches the file, the desktop
// pointer settings are left alone, and desktopSettingsApplied stays false.
TEST_F(ApplyTest, WithoutAMouseOnlyTheFilesAreWritten) {
    link.close();
    driver.editProfile([](SettingsProfile& p) { p.fireTime = 200; });
    applier.ApplySettings();
    EXPECT_TRUE(sent(0x10).empty());
    SettingsProfile own;
    SettingsFile(driver.state().configPath)
        .loadProfile(own, driver.state().currentProfile, false, driver.state().keyCount, 1);
    EXPECT_EQ(own.fireTime, 200);
    EXPECT_TRUE(pointer.writes().empty()) << "the desktop keeps the user's pointer settings";
    EXPECT_FALSE(applier.desktopSettingsApplied());
}

// Reads the file in binary so the trace comparison is byte for byte, line endings included.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped profile applied to the simulated mouse, then the exit: the trace is the wire.
TEST(ApplyTraceTest, ShippedProfileOnTheSimulatedMouse) {
    TempFolder folder;
    std::filesystem::copy(VEL_DATA_DIR, folder.path(), std::filesystem::copy_options::recursive);
    Driver driver(folder.path());
    driver.loadStartupState();
    SimulatedMouse mouse;
    std::ostringstream out;
    TraceWriter trace(out, [] { return std::chrono::steady_clock::duration::zero(); });
    TracingHidTransport traced(mouse, trace);
    DeviceLink link;
    ASSERT_EQ(DiscoverDevice(traced, link), 1);
    test::RecordingSleeper sleeper;
    VendorReport report(link, sleeper);
    RecordingPointerSettings pointer(&trace);
    RecordingMacroLoader macros;
    ButtonPlayTable table;
    DriverSettingsApplierHost host(driver);
    SettingsApplier applier(host, driver.settingsFile(), report, pointer, macros, table);
    applier.ApplySettings();
    closeDeviceForExit(report, pointer, applier.desktopSettingsApplied());

    EXPECT_EQ(out.str(), readText(std::string(VEL_FIXTURES_DIR) + "/device/apply_shipped.trace"));
    const SimulatedMouseState state = mouse.state();
    EXPECT_EQ(state.dpiCode, (std::array<std::uint8_t, 4>{6, 12, 15, 18}));
    EXPECT_EQ(state.buttonFunction[6], 11);
    EXPECT_EQ(state.fireTime, 48);
    EXPECT_TRUE(state.hostClosed);
    EXPECT_EQ(pointer.pointerSpeed(), 10);
}

// sendFireInterval sends one report before the close, so a connected mouse logs two reports and an
// absent one logs none. The close report must have bytes 2 to 7 zeroed even though the fire
// interval left them set. Pointer speed 10 is written only when desktop settings were applied and
// the speed can be read, even if the mouse has since been unplugged.
TEST(DeviceExitTest, CloseReportAndPointerSpeed) {
    struct Row {
        const char* name;
        bool mouse;
        bool pointerReadable;
        bool desktopSettingsApplied;
        std::size_t reports;
        std::vector<std::string> writes;
    };
    for (const Row& row :
         {Row{"connected", true, true, true, 1, {"pointer-speed 10"}},
          Row{"applied, then unplugged", false, true, true, 0, {"pointer-speed 10"}},
          Row{"no mouse this run", false, true, false, 0, {}},
          Row{"mouse found, nothing applied", true, true, false, 1, {}},
          Row{"pointer speed unreadable", true, false, true, 1, {}}}) {
        SCOPED_TRACE(row.name);
        test::FakeHidTransport transport;
        if (row.mouse) {
            transport.interfaces = {
                test::hidInterface("/dev/hidraw1", 0x35c7, 0x0e21, 0xff01, 1, 0, 8)};
        }
        DeviceLink link;
        (void)DiscoverDevice(transport, link);
        test::RecordingSleeper sleeper;
        VendorReport report(link, sleeper);
        report.sendFireInterval(0xffff); // dirties bytes 2-7
        RecordingPointerSettings pointer;
        pointer.setReadable(row.pointerReadable, true);
        closeDeviceForExit(report, pointer, row.desktopSettingsApplied);
        const auto sent = transport.log->sentReports();
        ASSERT_EQ(sent.size(), row.reports * 2);
        if (row.reports != 0) {
            EXPECT_EQ(sent.back().bytes, (Bytes{0x07, 0x20, 0x00, 0x00, 0, 0, 0, 0}));
        }
        EXPECT_EQ(pointer.writes(), row.writes);
    }
}

} // namespace
} // namespace vel
