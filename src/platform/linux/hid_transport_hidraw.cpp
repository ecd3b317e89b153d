/*
 * Implements the hidraw transport. enumerate() lists hidraw nodes through udev and identifies each
 * one, by ioctls on the node or, when the node cannot be opened, from sysfs. It then sorts the
 * nodes by number and turns each descriptor into interface entries. open() opens a node for
 * reading or writing, pairs it with an eventfd, and hands both to a HidrawHandle. On that handle,
 * readInputReport() blocks in poll() on both descriptors, and wake(), called from another thread,
 * makes the current and every later read return Woken.
 */
#include "platform/linux/hid_transport_hidraw.h"

#include "core/device/report_descriptor.h"
#include "platform/linux/errno_text.h"
#include "platform/linux/udev_library.h"

#include <linux/hidraw.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>

namespace vel {
namespace {

// Owns one descriptor and closes it once, on destruction; a negative value means none, and copying
// is disabled so no descriptor is closed twice.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) noexcept : m_fd(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const noexcept { return m_fd; }

private:
    int m_fd;
};

// Owns the node's descriptor and the eventfd made by open(); the path only goes into error texts.
class HidrawHandle final : public HidHandle {
public:
    HidrawHandle(int fd, int wakeFd, std::string path)
        : m_fd(fd), m_wakeFd(wakeFd), m_path(std::move(path)) {}

    Result<void> setFeature(std::span<const std::uint8_t> report) override {
        if (report.empty()) {
            return makeError("set feature: empty report");
        }
        // The ioctl takes a writable buffer (the kernel uses the same call to get reports).
        std::vector<std::uint8_t> buffer(report.begin(), report.end());
        // The ioctl is retried while a signal interrupts it; any other failure ends the call.
        int rc = 0;
        do {
            rc = ::ioctl(m_fd.get(), HIDIOCSFEATURE(buffer.size()), buffer.data());
        } while (rc < 0 && errno == EINTR);
        if (rc < 0) {
            const int error = errno;
            // ENODEV becomes Disconnected so callers can tell a removed device from other
            // failures; the message shows the report's first byte, e.g. 0x05 gives "set feature
            // 0x05: …".
            return makeError(error == ENODEV ? ErrorKind::Disconnected : ErrorKind::Failed,
                             "set feature 0x" + hexByte(report[0]) + ": " + errnoText(error));
        }
        return {};
    }

    // poll() waits with no timeout, so this returns only on data, a wake, an error on the node, or
    // a failure.
    Result<std::size_t> readInputReport(std::span<std::uint8_t> buffer) override {
        for (;;) {
            pollfd fds[2] = {{m_fd.get(), POLLIN, 0}, {m_wakeFd.get(), POLLIN, 0}};
            const int ready = ::poll(fds, 2, -1);
            if (ready < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return makeError("poll " + m_path + ": " + errnoText(errno));
            }
            // The wake-up stays readable: every later read returns at once as well.
            if ((fds[1].revents & POLLIN) != 0) {
                return makeError(ErrorKind::Woken, "read " + m_path + ": woken");
            }
            // An error or hang-up with no data pending means the device is gone; while POLLIN is
            // still set, queued data is read first.
            if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 &&
                (fds[0].revents & POLLIN) == 0) {
                return makeError(ErrorKind::Disconnected, "read " + m_path + ": device gone");
            }
            const ssize_t got = ::read(m_fd.get(), buffer.data(), buffer.size());
            if (got >= 0) {
                return static_cast<std::size_t>(got);
            }
            // The reader's node is non-blocking, so a readiness that yields no data gives EAGAIN
            // and goes back to poll().
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            const int error = errno;
            return makeError(error == ENODEV ? ErrorKind::Disconnected : ErrorKind::Failed,
                             "read " + m_path + ": " + errnoText(error));
        }
    }

    void wake() override {
        // Adds one to the eventfd counter; nothing here ever reads the counter back, so it stays
        // readable.
        const std::uint64_t one = 1;
        // A full counter already wakes every reader; nothing else can fail here.
        (void)!::write(m_wakeFd.get(), &one, sizeof one);
    }

private:
    // High nibble, then low: 0x3c gives "3c".
    static std::string hexByte(std::uint8_t b) {
        static constexpr char kHex[] = "0123456789abcdef";
        return {kHex[b >> 4], kHex[b & 0x0f]};
    }

    UniqueFd m_fd;
    UniqueFd m_wakeFd;
    std::string m_path;
};

// One deleter for the three udev types; unique_ptr picks the matching unref by overload, through
// the library table it holds.
struct UdevDeleter {
    const platform::UdevLibrary* lib;
    void operator()(udev* u) const noexcept { lib->udev_unref(u); }
    void operator()(udev_enumerate* e) const noexcept { lib->udev_enumerate_unref(e); }
    void operator()(udev_device* d) const noexcept { lib->udev_device_unref(d); }
};

// The number of /dev/hidrawN, so that hidraw10 sorts after hidraw9.
long nodeNumber(const std::string& path) {
    // For "/dev/hidraw10" the last non-digit is the 'w', the tail is "10", and the result is 10. A
    // path with no trailing digits gives -1, and an all-digit path is read whole.
    const auto digits = path.find_last_not_of("0123456789");
    const std::string tail = path.substr(digits == std::string::npos ? 0 : digits + 1);
    return tail.empty() ? -1 : std::strtol(tail.c_str(), nullptr, 10);
}

// ok is set only after every other field is filled; otherwise the defaults stand.
struct NodeInfo {
    bool ok = false;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::vector<std::uint8_t> descriptor;
};

// Through the node itself: needs read access, which the udev rule gives for the mouse.
NodeInfo queryNode(const std::string& path) {
    NodeInfo info;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return info;
    }
    hidraw_devinfo devinfo{};
    int size = 0;
    // The size must fit the fixed array inside hidraw_report_descriptor before HIDIOCGRDESC fills
    // it; a negative size or one above HID_MAX_DESCRIPTOR_SIZE gives up.
    if (::ioctl(fd.get(), HIDIOCGRAWINFO, &devinfo) < 0 ||
        ::ioctl(fd.get(), HIDIOCGRDESCSIZE, &size) < 0 || size < 0 ||
        size > HID_MAX_DESCRIPTOR_SIZE) {
        return info;
    }
    hidraw_report_descriptor descriptor{};
    descriptor.size = static_cast<__u32>(size);
    if (::ioctl(fd.get(), HIDIOCGRDESC, &descriptor) < 0) {
        return info;
    }
    // hidraw_devinfo holds vendor and product as signed 16-bit values, and the cast keeps their
    // bits unsigned.
    info.vendorId = static_cast<std::uint16_t>(devinfo.vendor);
    info.productId = static_cast<std::uint16_t>(devinfo.product);
    info.descriptor.assign(descriptor.value, descriptor.value + descriptor.size);
    info.ok = true;
    return info;
}

// Through sysfs, readable by everyone: identifies nodes the user may not open, so that
// they are listed (and fail to open) rather than missing.
NodeInfo querySysfs(const platform::UdevLibrary& lib, udev_device* hidraw) {
    NodeInfo info;
    // The parent stays attached to the hidraw device, so it is not unreffed here.
    udev_device* hid = lib.udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
    if (hid == nullptr) {
        return info;
    }
    const char* hidId =
        lib.udev_device_get_property_value(hid, "HID_ID"); // "0003:000035C7:00000E21"
    const char* syspath = lib.udev_device_get_syspath(hid);
    if (hidId == nullptr || syspath == nullptr) {
        return info;
    }
    unsigned bus = 0;
    unsigned vendor = 0;
    unsigned product = 0;
    // The three hex fields are bus, vendor and product; in the example, vendor is 0x35C7 and
    // product is 0x0E21, and the bus is read and then dropped.
    if (std::sscanf(hidId, "%x:%x:%x", &bus, &vendor, &product) != 3) {
        return info;
    }
    // Read with the system's calls, not a stream: the first stream a program makes sets up
    // the C++ library's locale (0.4 MiB resident) for this one read.
    UniqueFd file(
        ::open((std::string(syspath) + "/report_descriptor").c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return info;
    }
    // Reads until end of file, since the file's length is not known ahead; each chunk is appended,
    // so a short read is not mistaken for the end.
    std::uint8_t chunk[HID_MAX_DESCRIPTOR_SIZE];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return info;
        }
        if (got == 0) {
            break;
        }
        info.descriptor.insert(info.descriptor.end(), chunk, chunk + got);
    }
    // The sysfs fields are 32 bits wide; only their low 16 bits are kept.
    info.vendorId = static_cast<std::uint16_t>(vendor);
    info.productId = static_cast<std::uint16_t>(product);
    info.ok = true;
    return info;
}

} // namespace

std::vector<HidInterfaceInfo> HidrawTransport::enumerate() {
    std::vector<HidInterfaceInfo> out;
    std::string loadError;
    const platform::UdevLibrary* const lib = platform::udevLibrary(loadError);
    if (lib == nullptr) {
        // Told once: the look for the mouse is repeated, and each finds nothing the same way.
        static std::once_flag told;
        // Later calls without the library return the empty list silently.
        std::call_once(told, [&] {
            std::fprintf(stderr, "%s: no mouse can be found: %s\n", program_invocation_short_name,
                         loadError.c_str());
        });
        return out;
    }
    const UdevDeleter release{lib};
    // Declared before scan and each device, so the context is destroyed after them.
    std::unique_ptr<udev, UdevDeleter> context(lib->udev_new(), release);
    if (!context) {
        return out;
    }
    std::unique_ptr<udev_enumerate, UdevDeleter> scan(lib->udev_enumerate_new(context.get()),
                                                      release);
    if (!scan || lib->udev_enumerate_add_match_subsystem(scan.get(), "hidraw") < 0 ||
        lib->udev_enumerate_scan_devices(scan.get()) < 0) {
        return out;
    }
    struct Node {
        std::string path;
        NodeInfo info;
    };
    std::vector<Node> nodes;
    // Each entry's name is a device's syspath; the entries belong to scan and are read only while
    // it lives.
    for (udev_list_entry* entry = lib->udev_enumerate_get_list_entry(scan.get()); entry != nullptr;
         entry = lib->udev_list_entry_get_next(entry)) {
        std::unique_ptr<udev_device, UdevDeleter> device(
            lib->udev_device_new_from_syspath(context.get(), lib->udev_list_entry_get_name(entry)),
            release);
        if (!device) {
            continue;
        }
        const char* devnode = lib->udev_device_get_devnode(device.get());
        if (devnode == nullptr) {
            continue;
        }
        // The node is tried first, and sysfs gives the same identity for nodes the user cannot
        // open; a node neither way identifies is skipped.
        NodeInfo info = queryNode(devnode);
        if (!info.ok) {
            info = querySysfs(*lib, device.get());
        }
        if (info.ok) {
            nodes.push_back({devnode, std::move(info)});
        }
    }
    // Sorts by number, not by text, which would put "hidraw10" before "hidraw2".
    std::sort(nodes.begin(), nodes.end(),
              [](const Node& a, const Node& b) { return nodeNumber(a.path) < nodeNumber(b.path); });
    for (const Node& node : nodes) {
        auto collections = interfacesFromDescriptor(node.path, node.info.vendorId,
                                                    node.info.productId, node.info.descriptor);
        out.insert(out.end(), collections.begin(), collections.end());
    }
    return out;
}

Result<std::unique_ptr<HidHandle>> HidrawTransport::open(const std::string& path,
                                                         HidAccess access) {
    // The reader polls, so its node is non-blocking; the writer's ioctl blocks until sent.
    const int flags =
        access == HidAccess::Read ? (O_RDONLY | O_NONBLOCK | O_CLOEXEC) : (O_WRONLY | O_CLOEXEC);
    // A failed open leaves nothing to close.
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        return makeError("open " + path + ": " + errnoText(errno));
    }
    // Starts at zero, so it is not readable until wake(); non-blocking, so wake()'s write never
    // blocks.
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        const int error = errno;
        ::close(fd);
        return makeError("eventfd: " + errnoText(error));
    }
    // From here the handle owns both descriptors.
    return std::unique_ptr<HidHandle>(std::make_unique<HidrawHandle>(fd, wakeFd, path));
}

} // namespace vel
