// The Linux backend where it can run without the mouse: the read/wake loop on a FIFO standing
// in for a hidraw node, errors with their context, the desktop speed mapping and the
// single-instance socket.
#include "platform/linux/hid_transport_hidraw.h"
#include "platform/linux/single_instance_socket.h"
#include "platform/linux/system_pointer_settings_gnome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

namespace vel {
namespace {

// Each test gets a directory named by process id and test name, holding a FIFO at hidraw0 that the
// transport opens like a hidraw node.
class FifoNode : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("vel-hidraw-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        path = (m_dir / "hidraw0").string();
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    // Removes the FIFO and its directory after each test.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string path;
    HidrawTransport transport;

private:
    std::filesystem::path m_dir;
};

TEST_F(FifoNode, ReadsOneReportThenWakesThenStaysWoken) {
    // The reader is opened before any writer exists, so this open must return without one.
    auto reader = transport.open(path, HidAccess::Read);
    ASSERT_TRUE(reader.ok()) << reader.error().text;
    const int writer = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const std::uint8_t report[] = {0x06, 0xf4, 0x00, 0x00};
    ASSERT_EQ(::write(writer, report, sizeof report), static_cast<ssize_t>(sizeof report));
    std::vector<std::uint8_t> buffer(16);
    auto got = reader.value()->readInputReport(buffer);
    ASSERT_TRUE(got.ok()) << got.error().text;
    // The read returns the 4 bytes that arrived, not the buffer's 16.
    EXPECT_EQ(got.value(), 4u);
    EXPECT_EQ(buffer[1], 0xf4);

    // Whether this read starts before or after the wake below, it has to end with Woken.
    std::thread blocked([&] {
        std::vector<std::uint8_t> b(16);
        auto woken = reader.value()->readInputReport(b);
        ASSERT_FALSE(woken.ok());
        EXPECT_EQ(woken.error().kind, ErrorKind::Woken);
    });
    reader.value()->wake();
    blocked.join();
    // The wake lasts, so a later read fails at once.
    auto again = reader.value()->readInputReport(buffer);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().kind, ErrorKind::Woken);
    ::close(writer);
}

TEST_F(FifoNode, AVanishedWriterReadsAsDisconnected) {
    auto reader = transport.open(path, HidAccess::Read);
    ASSERT_TRUE(reader.ok());
    const int writer = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
    std::vector<std::uint8_t> buffer(16);
    // Once the only writer has closed, the read hits end of file, which comes back as
    // Disconnected.
    auto got = reader.value()->readInputReport(buffer);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().kind, ErrorKind::Disconnected);
}

TEST_F(FifoNode, FailuresCarryTheirContext) {
    auto missing = transport.open(path + "-missing", HidAccess::Write);
    ASSERT_FALSE(missing.ok());
    // rfind at position 0 checks the prefix: the error starts with the operation, the path and the
    // errno name.
    EXPECT_EQ(missing.error().text.rfind("open " + path + "-missing: ENOENT", 0), 0u)
        << missing.error().text;
    // A reader held open lets the FIFO be opened for writing.
    const int keepOpen = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    auto writer = transport.open(path, HidAccess::Write);
    ASSERT_TRUE(writer.ok());
    const std::uint8_t report[] = {0x07, 0x20, 0x00, 0x00};
    auto sent = writer.value()->setFeature(report);
    ASSERT_FALSE(sent.ok()); // a FIFO has no feature reports
    // The message starts with the report's first byte in hex, followed by the system's reason.
    EXPECT_EQ(sent.error().text.rfind("set feature 0x07: ", 0), 0u) << sent.error().text;
    ::close(keepOpen);
}

TEST(GnomePointerSettingsTest, WindowsScaleMapsLinearlyWithTheMiddleAtZero) {
    struct Row {
        std::int32_t windows;
        double desktop;
    };
    // Linear at 0.1 per step with 10 at 0: 18 gives 0.8 and 2 gives -0.8, while 0, -5 and 25 clamp
    // to the ends of -1..1.
    for (const Row& row : {Row{10, 0.0}, Row{20, 1.0}, Row{1, -0.9}, Row{18, 0.8}, Row{2, -0.8},
                           Row{0, -1.0}, Row{-5, -1.0}, Row{25, 1.0}}) {
        SCOPED_TRACE(row.windows);
        EXPECT_DOUBLE_EQ(GnomePointerSettings::toDesktopSpeed(row.windows), row.desktop);
    }
    // Every speed from 1 to 20 survives the trip to the desktop value and back.
    for (std::int32_t speed = 1; speed <= 20; ++speed) {
        SCOPED_TRACE(speed);
        EXPECT_EQ(
            GnomePointerSettings::fromDesktopSpeed(GnomePointerSettings::toDesktopSpeed(speed)),
            speed);
    }
    // -1.0 is speed 0 on the line but comes back as 1, the lowest speed.
    EXPECT_EQ(GnomePointerSettings::fromDesktopSpeed(-1.0), 1);
    // 0.04 sits at 10.4 on the line and comes back as the whole speed 10.
    EXPECT_EQ(GnomePointerSettings::fromDesktopSpeed(0.04), 10);
}

TEST(GnomePointerSettingsTest, WheelLinesHaveNoDesktopSetting) {
    GnomePointerSettings settings;
    // GNOME has no wheel-lines setting, so nothing is read.
    EXPECT_FALSE(settings.readWheelLines().has_value());
}

// The process id keeps the names of concurrent test runs apart.
std::string uniqueSocketName(const char* what) {
    return "vel-test-" + std::to_string(::getpid()) + "-" + what;
}

// Reads from an accepted connection until it ends or stays open with nothing more to read.
SingleInstanceSocket::ReadState readAll(int connection, std::string& pending,
                                        std::vector<std::string>& lines) {
    // Each turn waits up to a second; a quiet second counts as Open, and after 100 reads without
    // an end the connection is still reported Open.
    for (int turn = 0; turn < 100; ++turn) {
        pollfd watched{connection, POLLIN, 0};
        if (::poll(&watched, 1, 1000) <= 0) {
            return SingleInstanceSocket::ReadState::Open;
        }
        // readLines moves each complete line into lines and keeps an unfinished tail in pending,
        // with 16 as the line limit.
        if (SingleInstanceSocket::readLines(connection, pending, lines, 16) ==
            SingleInstanceSocket::ReadState::Ended) {
            return SingleInstanceSocket::ReadState::Ended;
        }
    }
    return SingleInstanceSocket::ReadState::Open;
}

TEST(SingleInstanceSocketTest, OneListenerPerNameAndTheNameIsFreeAgainWhenItEnds) {
    const std::string name = uniqueSocketName("taken");
    // send fails when no one listens on the name.
    EXPECT_FALSE(SingleInstanceSocket::send(name, "show\n", 1000)); // nobody listens
    {
        SingleInstanceSocket first;
        ASSERT_TRUE(first.listen(name));
        SingleInstanceSocket second;
        // A second listener on a taken name fails and keeps no socket.
        EXPECT_FALSE(second.listen(name));
        EXPECT_EQ(second.fd(), -1);
    }
    // A listener that is gone (ended or crashed) leaves nothing that blocks the next start.
    SingleInstanceSocket next;
    // The end of the first listener frees the name for the next one.
    EXPECT_TRUE(next.listen(name));
    EXPECT_FALSE(SingleInstanceSocket().listen(std::string(200, 'x'))); // too long a name
}

TEST(SingleInstanceSocketTest, RequestsArriveAsLinesAndAnOverlongOneEndsTheConnection) {
    const std::string name = uniqueSocketName("lines");
    SingleInstanceSocket listener;
    ASSERT_TRUE(listener.listen(name));
    EXPECT_EQ(listener.accept(), -1); // nobody waits

    // Two whole lines and a tail without a line end go out on one connection.
    ASSERT_TRUE(SingleInstanceSocket::send(name, "show\nshow tok_1\npart", 1000));
    int connection = listener.accept();
    ASSERT_GE(connection, 0);
    std::string pending;
    std::vector<std::string> lines;
    EXPECT_EQ(readAll(connection, pending, lines), SingleInstanceSocket::ReadState::Ended);
    EXPECT_EQ(lines, (std::vector<std::string>{"show", "show tok_1"}));
    EXPECT_EQ(pending, "part"); // no line end before the peer closed: not a request
    ::close(connection);

    // 40 bytes with no line end pass the 16-byte limit: no line comes out, and pending keeps more
    // than the limit.
    ASSERT_TRUE(SingleInstanceSocket::send(name, std::string(40, 'a'), 1000));
    connection = listener.accept();
    ASSERT_GE(connection, 0);
    pending.clear();
    lines.clear();
    EXPECT_EQ(readAll(connection, pending, lines), SingleInstanceSocket::ReadState::Ended);
    EXPECT_TRUE(lines.empty());
    EXPECT_GT(pending.size(), 16U);
    ::close(connection);
}

// Runs body in a child process as the user nobody; returns its exit status (0 when body held).
int asNobody(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is dropped before the user, since after setuid the child could no longer
        // change its group; _exit skips the parent's exit handlers and test teardown in the child.
        const bool held = ::setgid(65534) == 0 && ::setuid(65534) == 0 && body();
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Gives -1 when the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstanceSocketTest, AnotherUsersPeerIsNeitherHeardNorToldTheToken) {
    // Only root can switch the child to another user.
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to run a peer as another user";
    }
    const std::string name = uniqueSocketName("other-user");
    {
        SingleInstanceSocket listener;
        ASSERT_TRUE(listener.listen(name));
        // The other user connects, sees the listener is not its own and writes nothing; the
        // connection it made is dropped by the listener without being read.
        EXPECT_EQ(asNobody([&] { return !SingleInstanceSocket::send(name, "show\n", 1000); }), 0);
        // The other user's connection was dropped, so none is left to accept.
        EXPECT_EQ(listener.accept(), -1);
        ASSERT_TRUE(SingleInstanceSocket::send(name, "show\n", 1000));
        const int own = listener.accept();
        EXPECT_GE(own, 0);
        ::close(own);
    }
    // A name another user took: the token is not handed over, so this start runs on its own.
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        SingleInstanceSocket listener;
        const bool listening =
            ::setgid(65534) == 0 && ::setuid(65534) == 0 && listener.listen(name);
        const char state = listening ? '1' : '0';
        (void)::write(ready[1], &state, 1);
        char end = 0;
        (void)::read(done[0], &end, 1);
        ::_exit(0);
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, '1');
    // Another user holds the name, so send refuses to deliver the token and reports failure.
    EXPECT_FALSE(SingleInstanceSocket::send(name, "show tok_secret\n", 1000));
    (void)::write(done[1], "x", 1);
    ::waitpid(squatter, nullptr, 0);
    // Both ends of both pipes are still open here and are closed together.
    for (const int fd : {ready[0], ready[1], done[0], done[1]}) {
        ::close(fd);
    }
}

} // namespace
} // namespace vel
