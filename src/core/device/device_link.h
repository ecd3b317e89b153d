// The open connection to the mouse: the interface path, the read handle of the input
// collection, the write handle of the feature collection and their capabilities.
#pragma once

#include "core/device/hid_capabilities.h"
#include "core/device/hid_transport.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

namespace vel {

class DeviceLink {
public:
    // A handle with the capabilities of its collection. The shared handle stays valid for
    // a holder even when discovery replaces it; the holder then reads a woken handle.
    struct Channel {
        std::shared_ptr<HidHandle> handle;
        HidCapabilities caps;
    };

    DeviceLink() = default;
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;
    ~DeviceLink();

    std::string devicePath() const;
    Channel readChannel() const;
    Channel writeChannel() const;

    // True once an open was attempted for that side, also when it failed (the
    // invalid-handle value of the Windows design, which counts as filled for discovery).
    bool readHandleSet() const;
    bool writeHandleSet() const;

    // True once discovery has seen the mouse: device-change events are watched from then on.
    bool watchingChanges() const;

    // Blocks until a read handle is open or stop is requested; the event reader idles here
    // while no mouse is connected. Returns an empty channel when stopped.
    Channel waitForReadChannel(std::stop_token stop) const;

    // Unblocks a reader waiting in waitForReadChannel or blocked in a read.
    void wakeReader();

    // Wakes the reader and drops both handles, the path and the capabilities.
    void close();

    void setDevicePath(std::string path);
    void setReadHandle(std::shared_ptr<HidHandle> handle, const HidCapabilities& caps);
    void setWriteHandle(std::shared_ptr<HidHandle> handle, const HidCapabilities& caps);
    void setWatchingChanges();

    // Why the last failed open of a search failed ("open /dev/hidraw3: EACCES ..."), empty
    // when every open succeeded; lets a front end say why the mouse cannot be reached.
    std::string openError() const;
    void setOpenError(std::string text);

private:
    // Guards the fields below; a leaf lock, never held while calling out.
    mutable std::mutex m_lock;
    mutable std::condition_variable_any m_readReady;
    std::string m_devicePath;
    Channel m_read;
    Channel m_write;
    bool m_readSet = false;
    bool m_writeSet = false;
    bool m_watching = false;
    std::string m_openError;
};

} // namespace vel
