/*
 * Creates a virtual pointer device of the kernel through uinput and writes relative moves into it.
 * open() opens the node, declares a left button and the X and Y relative axes, then sets up and
 * creates the device, and only then builds the object. The destructor destroys the device and
 * closes the descriptor. moveRelative holds a mutex so the axis events and sync report of two
 * threads never interleave.
 */
#include "platform/linux/pointer_injector_uinput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vel::platform {

namespace {

constexpr char kDeviceName[] = "vel-tamsel pointer";

// Retries a write cut short by a signal; true only when the whole event went out.
bool writeEvent(int fd, unsigned short type, unsigned short code, int value) {
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    ssize_t written = 0;
    do {
        written = ::write(fd, &event, sizeof event);
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(sizeof event);
}

bool setUp(int fd) {
    // Desktops take a device for a pointer only when it also has a button.
    if (ioctl(fd, UI_SET_EVBIT, EV_KEY) < 0 || ioctl(fd, UI_SET_KEYBIT, BTN_LEFT) < 0 ||
        ioctl(fd, UI_SET_EVBIT, EV_REL) < 0 || ioctl(fd, UI_SET_RELBIT, REL_X) < 0 ||
        ioctl(fd, UI_SET_RELBIT, REL_Y) < 0) {
        return false;
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    // The last byte stays zero from the value-initialised setup, so the name is always terminated.
    std::strncpy(setup.name, kDeviceName, UINPUT_MAX_NAME_SIZE - 1);
    return ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
}

} // namespace

std::unique_ptr<PointerInjectorUinput>
PointerInjectorUinput::open(const std::filesystem::path& node) {
    const int fd = ::open(node.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    if (!setUp(fd)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<PointerInjectorUinput>(new PointerInjectorUinput(fd));
}

PointerInjectorUinput::PointerInjectorUinput(int fd) : m_fd(fd) {}

PointerInjectorUinput::~PointerInjectorUinput() {
    ioctl(m_fd, UI_DEV_DESTROY);
    ::close(m_fd);
}

void PointerInjectorUinput::moveRelative(int dx, int dy) {
    std::lock_guard lock(m_writeMutex);
    if (dx != 0) {
        writeEvent(m_fd, EV_REL, REL_X, dx);
    }
    if (dy != 0) {
        writeEvent(m_fd, EV_REL, REL_Y, dy);
    }
    // The sync report ends the move even when both axes were zero.
    writeEvent(m_fd, EV_SYN, SYN_REPORT, 0);
}

} // namespace vel::platform
