// Loading the KWin focus script through KWin's scripting interface, against a stand-in KWin
// on a session bus of the test's own.
#include "platform/linux/kwin_focus_script.h"
#include "private_session_bus.h"

#include "../settings/temp_folder.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vel {
namespace {

// Introspection data for the three methods the loader calls; FakeKWin registers its first
// interface at /Scripting.
constexpr char kScripting[] = "<node><interface name='org.kde.kwin.Scripting'>"
                              "<method name='isScriptLoaded'><arg type='s' direction='in'/>"
                              "<arg type='b' direction='out'/></method>"
                              "<method name='loadScript'><arg type='s' direction='in'/>"
                              "<arg type='s' direction='in'/><arg type='i' direction='out'/>"
                              "</method><method name='start'/></interface></node>";

// KWin's scripting object as far as the loader uses it: it records each call and answers
// isScriptLoaded and loadScript as told.
class FakeKWin {
public:
    // The context is pushed as thread default while connecting and registering, so the object's
    // calls are dispatched in it. It is then popped, and m_thread runs the loop for that context.
    // The RequestName reply is only released; whether the name was granted is not checked.
    FakeKWin(const test::PrivateSessionBus& bus, bool loaded, int scriptId)
        : m_loaded(loaded), m_scriptId(scriptId) {
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        m_connection = bus.connect();
        m_node = g_dbus_node_info_new_for_xml(kScripting, nullptr);
        static const GDBusInterfaceVTable vtable = {&FakeKWin::call, nullptr, nullptr, {}};
        g_dbus_connection_register_object(m_connection, "/Scripting", m_node->interfaces[0],
                                          &vtable, this, nullptr, nullptr);
        GVariant* owned = g_dbus_connection_call_sync(
            m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.kde.KWin", 4U), nullptr,
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (owned != nullptr) {
            g_variant_unref(owned);
        }
        g_main_context_pop_thread_default(m_context);
        m_loop = g_main_loop_new(m_context, FALSE);
        m_thread = std::thread([this] {
            g_main_context_push_thread_default(m_context);
            g_main_loop_run(m_loop);
            g_main_context_pop_thread_default(m_context);
        });
    }
    // Quitting is queued as an idle source in the loop's own context, so g_main_loop_quit runs on
    // the loop thread. The join comes before the connection is closed, so no call handler can run
    // during teardown.
    ~FakeKWin() {
        GSource* quit = g_idle_source_new();
        g_source_set_callback(
            quit,
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop, nullptr);
        g_source_attach(quit, m_context);
        g_source_unref(quit);
        m_thread.join();
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
        g_dbus_node_info_unref(m_node);
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }

    // Returns a copy under the lock, since call() appends from the loop thread.
    std::vector<std::string> calls() {
        const std::lock_guard lock(m_lock);
        return m_calls;
    }

private:
    // Runs on the loop thread for each incoming call. It logs the method name followed by the
    // printed argument tuple, for example "isScriptLoaded('vel-tamsel-focus',)", where the
    // trailing comma is how a one-element tuple prints. Unknown methods such as start get an empty
    // reply.
    static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                     const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer data) {
        auto* self = static_cast<FakeKWin*>(data);
        gchar* printed = g_variant_print(parameters, FALSE);
        {
            const std::lock_guard lock(self->m_lock);
            self->m_calls.push_back(std::string(method) + printed);
        }
        g_free(printed);
        const std::string name(method);
        if (name == "isScriptLoaded") {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", self->m_loaded));
        } else if (name == "loadScript") {
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new("(i)", self->m_scriptId));
        } else {
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    // The fixed answers to isScriptLoaded and loadScript.
    gboolean m_loaded;
    gint32 m_scriptId;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_node = nullptr;
    std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::thread m_thread;
};

// Each test gets a private session bus and a temporary prefix. SetUp writes a placeholder at the
// path kwinFocusScriptFor derives, so the loader finds an installed file.
class KWinFocusScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bus.running());
        std::filesystem::create_directories(m_script.parent_path());
        std::ofstream(m_script) << "// the script\n";
    }

    test::PrivateSessionBus m_bus;
    TempFolder m_prefix;
    std::filesystem::path m_factory = m_prefix.path() / "share" / "vel-tamsel";
    // m_factory and m_script are initialised from members declared above them, so this order must
    // stay.
    std::filesystem::path m_script = platform::kwinFocusScriptFor(m_factory);
};

TEST_F(KWinFocusScriptTest, TheScriptLiesBesideTheFactoryData) {
    EXPECT_EQ(m_script,
              m_prefix.path() / "share/kwin/scripts/vel-tamsel-focus/contents/code/main.js");
}

// Each case builds a fresh FakeKWin that takes the name on the same bus and releases it when the
// iteration ends. If the script is already loaded, only isScriptLoaded is called. Otherwise
// loadScript follows, and a negative id is an error with no start.
TEST_F(KWinFocusScriptTest, LoadsAndStartsTheScriptOncePerSession) {
    // GVariant prints strings in single quotes, so the expected call carries the path quoted the
    // same way.
    const std::string quotedPath = "'" + m_script.string() + "'";
    struct Case {
        const char* what;
        bool loaded;
        int scriptId;
        std::vector<std::string> calls;
        bool fails;
    };
    const Case cases[] = {
        {"loaded and started",
         false,
         3,
         {"isScriptLoaded('vel-tamsel-focus',)",
          "loadScript(" + quotedPath + ", 'vel-tamsel-focus')", "start()"},
         false},
        {"already loaded: left alone", true, 3, {"isScriptLoaded('vel-tamsel-focus',)"}, false},
        {"refused by KWin",
         false,
         -1,
         {"isScriptLoaded('vel-tamsel-focus',)",
          "loadScript(" + quotedPath + ", 'vel-tamsel-focus')"},
         true},
    };
    for (const auto& c : cases) {
        FakeKWin kwin(m_bus, c.loaded, c.scriptId);
        const std::string error = platform::loadKWinFocusScript(m_script);
        EXPECT_EQ(!error.empty(), c.fails) << c.what << ": " << error;
        EXPECT_EQ(kwin.calls(), c.calls) << c.what;
    }
}

// No FakeKWin exists here, so the first call reports the scripting interface. A path without a
// file reports that the script is not installed.
TEST_F(KWinFocusScriptTest, WithoutKWinOrTheScriptItSaysWhy) {
    EXPECT_NE(platform::loadKWinFocusScript(m_script).find("KWin's scripting interface"),
              std::string::npos);
    EXPECT_NE(platform::loadKWinFocusScript(m_prefix.path() / "none.js").find("not installed"),
              std::string::npos);
}

// True only when "KDE" is a whole entry of the colon-separated list: "KDEX" shows that a prefix is
// not enough, and an empty list is false.
TEST(PlasmaDesktopTest, NamedAnywhereInTheDesktopList) {
    for (const auto& [desktops, plasma] : {std::pair<const char*, bool>{"KDE", true},
                                           {"ubuntu:KDE", true},
                                           {"GNOME", false},
                                           {"KDEX", false},
                                           {"", false}}) {
        ::setenv("XDG_CURRENT_DESKTOP", desktops, 1);
        EXPECT_EQ(platform::plasmaDesktop(), plasma) << desktops;
    }
}

} // namespace
} // namespace vel
