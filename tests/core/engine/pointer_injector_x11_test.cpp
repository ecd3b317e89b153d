// The XTest injector against a private Xvfb server: the pointer really moves, from any thread.
#include "platform/linux/pointer_injector_uinput.h"
#include "platform/linux/pointer_injector_x11.h"

// GoogleTest first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vel::platform {
namespace {

// Starts Xvfb on the first free display and stops it at the end.
class PrivateXServer {
public:
    PrivateXServer() {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",    "-displayfd", fd.c_str(),   "-nolisten", "tcp",
                              "-screen", "0",          "640x480x24", "-noreset",  nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            m_pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (m_pid != 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number.push_back(c);
        }
        ::close(fds[0]);
        if (!number.empty()) {
            m_name = ":" + number;
        }
    }
    ~PrivateXServer() {
        if (m_pid != 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = 0;
    std::string m_name;
};

class PointerInjectorX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
        display = XOpenDisplay(server.name().c_str());
        ASSERT_NE(display, nullptr);
        // Without acceleration a move of n pixels moves the pointer n pixels.
        XChangePointerControl(display, True, True, 1, 1, 0);
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 100, 100);
        XSync(display, False);
    }
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    // Waits until the pointer stands at (x, y); the moves come on other connections.
    bool pointerReaches(int x, int y) {
        for (int i = 0; i < 500; ++i) {
            Window root = 0;
            Window child = 0;
            int rootX = 0;
            int rootY = 0;
            int winX = 0;
            int winY = 0;
            unsigned int mask = 0;
            XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX,
                          &winY, &mask);
            if (rootX == x && rootY == y) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    PrivateXServer server;
    Display* display = nullptr;
};

TEST_F(PointerInjectorX11Test, MovesThePointerRelativelyFromAnyThread) {
    auto injector = PointerInjectorX11::open(server.name());
    ASSERT_NE(injector, nullptr);
    injector->moveRelative(10, 5);
    EXPECT_TRUE(pointerReaches(110, 105));
    std::thread worker([&] { injector->moveRelative(-30, 0); });
    worker.join();
    EXPECT_TRUE(pointerReaches(80, 105));
    injector->moveRelative(0, -255);
    EXPECT_TRUE(pointerReaches(80, 0));
}

TEST(PointerInjectorX11, ALostServerEndsTheMovesNotTheProcess) {
    auto server = std::make_unique<PrivateXServer>();
    ASSERT_FALSE(server->name().empty());
    auto injector = PointerInjectorX11::open(server->name());
    ASSERT_NE(injector, nullptr);
    injector->moveRelative(1, 1);
    server.reset();
    for (int i = 0; i < 3; ++i) {
        injector->moveRelative(1, 1);
    }
    injector.reset();
    // Reaching this line is the test: Xlib would have ended the process.
}

TEST(PointerInjectorX11, OpenFailsWithoutAServer) {
    EXPECT_EQ(PointerInjectorX11::open(":999"), nullptr);
}

TEST(PointerInjectorUinput, OpenFailsWhereNoVirtualDeviceCanBeMade) {
    EXPECT_EQ(PointerInjectorUinput::open("/nonexistent/uinput"), nullptr);
    // A node that is no uinput device refuses the set-up calls.
    EXPECT_EQ(PointerInjectorUinput::open("/dev/null"), nullptr);
}

} // namespace
} // namespace vel::platform
