// The Plasma desktop settings against a private kdeglobals and a stand-in for KWin's input
// devices on a private session bus (the test runs under dbus-run-session).
#include "core/settings/data_file.h"
#include "platform/linux/desktop_pointer_settings.h"
#include "platform/linux/system_pointer_settings_kde.h"

#include "../settings/temp_folder.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vel {
namespace {

// Introspection for the manager object: one read-only string-array property listing the device
// names.
constexpr char kManagerXml[] = R"(<node><interface name="org.kde.KWin.InputDeviceManager">
  <property name="devicesSysNames" type="as" access="read"/></interface></node>)";
// Introspection for each device object: three read-only flags, plus the acceleration, which is the
// only writable property.
constexpr char kDeviceXml[] = R"(<node><interface name="org.kde.KWin.InputDevice">
  <property name="pointer" type="b" access="read"/>
  <property name="touchpad" type="b" access="read"/>
  <property name="supportsPointerAcceleration" type="b" access="read"/>
  <property name="pointerAcceleration" type="d" access="readwrite"/></interface></node>)";

// One device's answers: pointer, touchpad, supports (pointer acceleration) and the current
// acceleration.
struct FakeDevice {
    bool pointer;
    bool touchpad;
    bool supports;
    double acceleration;
};

// KWin's input device objects, served from a thread of its own on a connection of its own.
class FakeKwin {
public:
    // Waits until serve has registered the objects or given up, so serving() is settled when the
    // constructor returns.
    explicit FakeKwin(std::map<std::string, FakeDevice> devices) : m_devices(std::move(devices)) {
        m_thread = std::thread([this] { serve(); });
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return m_started; });
    }
    // The quit is queued onto the server's own context so that it runs on the serving thread; the
    // join then waits for serve to close the connection and free its loop.
    ~FakeKwin() {
        g_main_context_invoke(
            m_context,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        m_thread.join();
    }
    FakeKwin(const FakeKwin&) = delete;
    FakeKwin& operator=(const FakeKwin&) = delete;

    // True only when the bus made this connection the primary owner of the KWin name.
    bool serving() const { return m_owned; }
    double acceleration(const std::string& name) {
        const std::lock_guard lock(m_mutex);
        return m_devices.at(name).acceleration;
    }

private:
    // devicesSysNames lists every device name in map order. Any other property is answered for the
    // device named by the last segment of the object path, and a boolean property other than
    // pointer or touchpad reads as supports.
    static GVariant* getProperty(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                                 const gchar* property, GError**, gpointer self) {
        auto* fake = static_cast<FakeKwin*>(self);
        const std::lock_guard lock(fake->m_mutex);
        if (std::string_view(property) == "devicesSysNames") {
            GVariantBuilder names;
            g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
            for (const auto& [name, device] : fake->m_devices) {
                g_variant_builder_add(&names, "s", name.c_str());
            }
            return g_variant_builder_end(&names);
        }
        // /org/kde/KWin/InputDevice/event3 gives event3; map::at throws for a name that was never
        // registered.
        const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
        const FakeDevice& device = fake->m_devices.at(name);
        const std::string_view p = property;
        if (p == "pointerAcceleration") {
            return g_variant_new_double(device.acceleration);
        }
        return g_variant_new_boolean(p == "pointer"    ? device.pointer
                                     : p == "touchpad" ? device.touchpad
                                                       : device.supports);
    }

    // Every write is stored as the device's acceleration without looking at the property name,
    // since pointerAcceleration is the only writable property declared.
    static gboolean setProperty(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                                const gchar*, GVariant* value, GError**, gpointer self) {
        auto* fake = static_cast<FakeKwin*>(self);
        const std::lock_guard lock(fake->m_mutex);
        const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
        fake->m_devices.at(name).acceleration = g_variant_get_double(value);
        return TRUE;
    }

    // Runs on its own thread with its own main context pushed as the thread default, so the
    // private connection dispatches property calls here and not on the test's thread.
    void serve() {
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        m_loop = g_main_loop_new(m_context, FALSE);
        // The session bus address comes from the environment; without one, no connection is made
        // and the fake serves nothing.
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GDBusConnection* connection = address == nullptr
                                          ? nullptr
                                          : g_dbus_connection_new_for_address_sync(
                                                address,
                                                static_cast<GDBusConnectionFlags>(
                                                    G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                nullptr, nullptr, nullptr);
        g_free(address);
        if (connection != nullptr) {
            // No method handler, only property getters and setters; it is static so it outlives
            // every registration.
            static const GDBusInterfaceVTable vtable{nullptr, &getProperty, &setProperty, {}};
            GDBusNodeInfo* manager = g_dbus_node_info_new_for_xml(kManagerXml, nullptr);
            GDBusNodeInfo* device = g_dbus_node_info_new_for_xml(kDeviceXml, nullptr);
            // The manager sits at the base path, and each device sits one level below it under its
            // own name.
            g_dbus_connection_register_object(connection, "/org/kde/KWin/InputDevice",
                                              manager->interfaces[0], &vtable, this, nullptr,
                                              nullptr);
            for (const auto& [name, ignored] : m_devices) {
                g_dbus_connection_register_object(
                    connection, ("/org/kde/KWin/InputDevice/" + name).c_str(),
                    device->interfaces[0], &vtable, this, nullptr, nullptr);
            }
            // RequestName with no flags; if another owner holds the name, the reply is not 1 and
            // serving() stays false.
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.kde.KWin", 0u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
            if (reply != nullptr) {
                guint32 result = 0;
                g_variant_get(reply, "(u)", &result);
                m_owned = result == 1; // the primary owner
                g_variant_unref(reply);
            }
            g_dbus_node_info_unref(manager);
            g_dbus_node_info_unref(device);
        }
        {
            // m_started is set even when no connection was made, so the constructor never waits
            // forever.
            const std::lock_guard lock(m_mutex);
            m_started = true;
        }
        m_ready.notify_all();
        // The loop runs only when there is a connection, and it runs until the destructor's queued
        // quit stops it.
        if (connection != nullptr) {
            g_main_loop_run(m_loop);
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    std::map<std::string, FakeDevice> m_devices;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_started = false;
    bool m_owned = false;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::thread m_thread;
};

std::string readFile(const std::filesystem::path& file) {
    // Binary mode keeps CR bytes, so CRLF files compare byte for byte.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With no KWin on the bus, the speed has nothing to read and the write has to return quietly.
TEST(KdePointerSettings, WithoutKwinThePointerSpeedIsSkipped) {
    TempFolder folder;
    KdePointerSettings settings(folder.path() / "kdeglobals");
    EXPECT_FALSE(settings.readPointerSpeed().has_value());
    settings.writePointerSpeed(16); // nothing to reach; must not fail
}

TEST(KdePointerSettings, PointerSpeedGoesToKwinsMiceOnly) {
    // FakeKwin needs a session bus address; without one it would never own the name.
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
    FakeKwin kwin({{"event3", {true, false, true, 0.2}},
                   {"event4", {true, true, true, -0.5}},   // a touchpad
                   {"event5", {false, false, false, 0.0}}, // a keyboard
                   {"event6", {true, false, true, 0.2}}});
    ASSERT_TRUE(kwin.serving());
    TempFolder folder;
    KdePointerSettings settings(folder.path() / "kdeglobals");
    // Acceleration a maps to speed 10 + 10a, so the mice's 0.2 reads as 12.
    EXPECT_EQ(settings.readPointerSpeed(), 12);
    settings.writePointerSpeed(16);
    // Speed 16 becomes 0.6 on both mice.
    EXPECT_DOUBLE_EQ(kwin.acceleration("event3"), 0.6);
    EXPECT_DOUBLE_EQ(kwin.acceleration("event6"), 0.6);
    // The touchpad keeps -0.5 even though it is a pointer that supports acceleration.
    EXPECT_DOUBLE_EQ(kwin.acceleration("event4"), -0.5);
    EXPECT_EQ(settings.readPointerSpeed(), 16);
    // The exit sequence puts the middle back.
    settings.writePointerSpeed(10);
    // Speed 10 is the middle and maps to 0.0; speed 1 maps to -0.9.
    EXPECT_DOUBLE_EQ(kwin.acceleration("event3"), 0.0);
    settings.writePointerSpeed(1);
    EXPECT_DOUBLE_EQ(kwin.acceleration("event3"), -0.9);
}

TEST(KdePointerSettings, WheelLinesLiveInKdeglobals) {
    TempFolder folder;
    const auto file = folder.path() / "kdeglobals";
    KdePointerSettings settings(file);
    // Without kdeglobals the read gives nothing, and the write below does not create the file.
    EXPECT_FALSE(settings.readWheelLines().has_value()) << "no kdeglobals: the write is skipped";
    settings.writeWheelLines(5);
    EXPECT_FALSE(std::filesystem::exists(file));

    std::ofstream(file, std::ios::binary) << "[General]\nColorScheme=BreezeDark\n\n"
                                             "[KDE]\nLookAndFeelPackage=org.kde.breeze\n";
    // A file without the key reads as 3.
    EXPECT_EQ(settings.readWheelLines(), 3) << "KDE's default";
    settings.writeWheelLines(5);
    // The key goes in right after the [KDE] header; every other line, blank lines included, stays
    // as it was.
    EXPECT_EQ(readFile(file), "[General]\nColorScheme=BreezeDark\n\n"
                              "[KDE]\nWheelScrollLines=5\nLookAndFeelPackage=org.kde.breeze\n");
    EXPECT_EQ(settings.readWheelLines(), 5);
    // A key that is already present is rewritten in place, not added again.
    settings.writeWheelLines(2);
    EXPECT_EQ(readFile(file), "[General]\nColorScheme=BreezeDark\n\n"
                              "[KDE]\nWheelScrollLines=2\nLookAndFeelPackage=org.kde.breeze\n");
}

TEST(KdePointerSettings, AKdeglobalsOverTheDataFileLimitIsNeitherReadNorRewritten) {
    TempFolder folder;
    const auto file = folder.path() / "kdeglobals";
    std::string text = "[KDE]\nWheelScrollLines=4\n";
    // The text ends one byte past the limit; the '#' padding follows the key.
    text.resize(kDataFileSizeLimit + 1, '#');
    std::ofstream(file, std::ios::binary) << text;
    KdePointerSettings settings(file);
    EXPECT_FALSE(settings.readWheelLines().has_value());
    settings.writeWheelLines(7);
    // The size is unchanged, so the file was not rewritten.
    EXPECT_EQ(std::filesystem::file_size(file), kDataFileSizeLimit + 1);
}

TEST(KdePointerSettings, KdeglobalsEditsTouchOnlyTheWheelKeyOfGroupKde) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        int readBefore;
    };
    // A missing [KDE] group is appended after a blank line, with a line end added to a last line
    // that lacked one. [KDE][Sub] is a different group, so its key and the [Mouse] key stay.
    // Spaces around '=' are not kept on rewrite. A non-number reads as the default 3, and CRLF
    // endings and comment lines survive.
    const Case cases[] = {
        {"empty file", "", "[KDE]\nWheelScrollLines=7\n", 3},
        {"no group KDE", "[General]\nfont=x", "[General]\nfont=x\n\n[KDE]\nWheelScrollLines=7\n",
         3},
        {"key replaced", "[KDE]\nWheelScrollLines = 4\nA=1\n", "[KDE]\nWheelScrollLines=7\nA=1\n",
         4},
        {"same key in another group stays",
         "[KDE][Sub]\nWheelScrollLines=9\n[Mouse]\n"
         "WheelScrollLines=8\n",
         "[KDE][Sub]\nWheelScrollLines=9\n[Mouse]\nWheelScrollLines=8\n\n[KDE]\n"
         "WheelScrollLines=7\n",
         3},
        {"bad value reads as the default", "[KDE]\nWheelScrollLines=x\n",
         "[KDE]\nWheelScrollLines=7\n", 3},
        {"CRLF lines and comments kept", "# c\r\n[KDE]\r\nWheelScrollLines=2\r\nB=2\r\n",
         "# c\r\n[KDE]\r\nWheelScrollLines=7\r\nB=2\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reads the text before, rewrites it to 7 and reads the result back.
        EXPECT_EQ(KdePointerSettings::wheelLinesOf(c.before), c.readBefore);
        EXPECT_EQ(KdePointerSettings::withWheelLines(c.before, 7), c.after);
        EXPECT_EQ(KdePointerSettings::wheelLinesOf(c.after), 7);
    }
}

TEST(KdePointerSettings, PlasmaIsFoundInTheCurrentDesktopList) {
    // The colon-separated entries are matched whole: KDE alone or inside a list is Plasma, while
    // KDEX is not.
    EXPECT_EQ(desktopKindOf("KDE"), DesktopKind::Plasma);
    EXPECT_EQ(desktopKindOf("foo:KDE"), DesktopKind::Plasma);
    EXPECT_EQ(desktopKindOf("GNOME"), DesktopKind::Other);
    EXPECT_EQ(desktopKindOf("ubuntu:GNOME"), DesktopKind::Other);
    EXPECT_EQ(desktopKindOf("KDEX"), DesktopKind::Other);
    EXPECT_EQ(desktopKindOf(""), DesktopKind::Other);
    ::setenv("XDG_CURRENT_DESKTOP", "KDE", 1); // NOLINT(concurrency-mt-unsafe)
    EXPECT_NE(dynamic_cast<KdePointerSettings*>(openDesktopPointerSettings().get()), nullptr);
    ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1); // NOLINT(concurrency-mt-unsafe)
    EXPECT_EQ(dynamic_cast<KdePointerSettings*>(openDesktopPointerSettings().get()), nullptr);
}

} // namespace
} // namespace vel
