/*
 * Narrows device-change events to those for the mouse's own interface path and acts on them.
 * handle ignores every event until the link watches changes, then matches the event path with the
 * link's path, ignoring ASCII case. An arrival while not connected runs DiscoverDevice and stores
 * its result in connected; a removal clears connected and tells the listener.
 */
#include "core/device/device_change_handler.h"

#include "core/device/discover_device.h"

#include <algorithm>

namespace vel {
namespace {

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool samePath(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldAscii(x) == foldAscii(y);
           });
}

DeviceChangeHandler::DeviceChangeHandler(HidTransport& transport, DeviceLink& link,
                                         DeviceRemovalListener& listener)
    : m_transport(transport), m_link(link), m_listener(listener) {}

void DeviceChangeHandler::handle(const DeviceChange& change, std::uint8_t& connected) {
    // Events are delivered only after a search has seen the mouse.
    if (!m_link.watchingChanges() || change.kind == DeviceChange::Kind::Other) {
        return;
    }
    const std::string path = m_link.devicePath();
    if (path.empty() || !samePath(change.path, path)) {
        return;
    }
    // An arrival while already connected changes nothing.
    if (change.kind == DeviceChange::Kind::Arrival) {
        if (connected == 0) {
            connected = DiscoverDevice(m_transport, m_link);
        }
        return;
    }
    connected = 0;
    m_listener.deviceRemoved();
}

} // namespace vel
