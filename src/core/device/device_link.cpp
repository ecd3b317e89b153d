/*
 * Holds the mouse connection's path, its read and write channels and the discovery flags behind
 * one leaf mutex, so discovery, the event reader and senders can share them. Getters copy under
 * the lock, so each caller keeps its own share of a handle. Replacing or closing the read channel
 * wakes the old handle and notifies the condition variable, so a reader blocked in a read or in
 * waitForReadChannel returns and fetches the current channel. close clears everything except the
 * watching flag, which nothing here resets.
 */
#include "core/device/device_link.h"

#include <utility>

namespace vel {

DeviceLink::~DeviceLink() {
    // Wakes any blocked reader and releases this link's shares of both handles.
    close();
}

std::string DeviceLink::devicePath() const {
    std::lock_guard lock(m_lock);
    return m_devicePath;
}

DeviceLink::Channel DeviceLink::readChannel() const {
    std::lock_guard lock(m_lock);
    return m_read;
}

DeviceLink::Channel DeviceLink::writeChannel() const {
    std::lock_guard lock(m_lock);
    return m_write;
}

bool DeviceLink::readHandleSet() const {
    std::lock_guard lock(m_lock);
    return m_readSet;
}

bool DeviceLink::writeHandleSet() const {
    std::lock_guard lock(m_lock);
    return m_writeSet;
}

bool DeviceLink::watchingChanges() const {
    std::lock_guard lock(m_lock);
    return m_watching;
}

DeviceLink::Channel DeviceLink::waitForReadChannel(std::stop_token stop) const {
    std::unique_lock lock(m_lock);
    // The stop_token overload also returns when stop is requested, without a notify; otherwise it
    // waits until a read handle is present.
    m_readReady.wait(lock, stop, [this] { return m_read.handle != nullptr; });
    // A stop wins even when a handle arrived at the same moment, so the caller gets an empty
    // channel.
    if (stop.stop_requested()) {
        return {};
    }
    return m_read;
}

void DeviceLink::wakeReader() {
    // The handle is copied under the lock and woken outside it, so the leaf lock is never held
    // while calling into the handle.
    std::shared_ptr<HidHandle> reader;
    {
        std::lock_guard lock(m_lock);
        reader = m_read.handle;
    }
    if (reader) {
        reader->wake();
    }
    // A waiter whose predicate is still false goes back to waiting unless stop was requested.
    m_readReady.notify_all();
}

void DeviceLink::close() {
    Channel read;
    Channel write;
    {
        std::lock_guard lock(m_lock);
        // The old channels are moved out so their handles are released after the lock is dropped,
        // when these locals go out of scope.
        read = std::exchange(m_read, {});
        write = std::exchange(m_write, {});
        m_devicePath.clear();
        m_openError.clear();
        m_readSet = false;
        m_writeSet = false;
    }
    // A reader blocked on the old handle returns and drops its share; the handle closes
    // when the last holder lets go.
    if (read.handle) {
        read.handle->wake();
    }
    m_readReady.notify_all();
}

void DeviceLink::setDevicePath(std::string path) {
    std::lock_guard lock(m_lock);
    m_devicePath = std::move(path);
}

void DeviceLink::setReadHandle(std::shared_ptr<HidHandle> handle, const HidCapabilities& caps) {
    Channel old;
    {
        std::lock_guard lock(m_lock);
        // The flag is set even when the handle is null after a failed open.
        old = std::exchange(m_read, Channel{std::move(handle), caps});
        m_readSet = true;
    }
    if (old.handle) {
        old.handle->wake();
    }
    m_readReady.notify_all();
}

void DeviceLink::setWriteHandle(std::shared_ptr<HidHandle> handle, const HidCapabilities& caps) {
    std::lock_guard lock(m_lock);
    m_write = Channel{std::move(handle), caps};
    // No wake here: only the event reader blocks on a handle, and it uses the read side.
    m_writeSet = true;
}

std::string DeviceLink::openError() const {
    std::lock_guard lock(m_lock);
    return m_openError;
}

void DeviceLink::setOpenError(std::string text) {
    std::lock_guard lock(m_lock);
    m_openError = std::move(text);
}

void DeviceLink::setWatchingChanges() {
    std::lock_guard lock(m_lock);
    m_watching = true;
}

} // namespace vel
