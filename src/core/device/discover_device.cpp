/*
 * Searches the enumerated HID collections for the mouse's vendor and product ids and stores its
 * path and the handles of its input and feature vendor collections in the link, after closing the
 * handles of the previous search. A failed open stores a null handle, records the error text and
 * still marks that side as set, so the search can stop early.
 */
#include "core/device/discover_device.h"

#include "core/device/mouse_ids.h"

#include <algorithm>
#include <memory>

namespace vel {
namespace {

std::shared_ptr<HidHandle> openOrInvalid(HidTransport& transport, DeviceLink& link,
                                         const std::string& path, HidAccess access) {
    auto opened = transport.open(path, access);
    if (!opened.ok()) {
        // Each failure overwrites the text, so only the last one of a search is kept; close at the
        // start of the search cleared the previous one.
        link.setOpenError(opened.error().text);
        return nullptr;
    }
    // The unique handle becomes shared so a reader can keep it after discovery replaces it.
    return std::shared_ptr<HidHandle>(std::move(opened.value()));
}

} // namespace

std::uint8_t DiscoverDevice(HidTransport& transport, DeviceLink& link) {
    link.close();
    const std::vector<HidInterfaceInfo> interfaces = transport.enumerate();
    // With 150 collections listed, only indices 0 to 99 are examined.
    const std::size_t count = std::min(interfaces.size(), kDiscoveryIndexLimit);

    // Present when any collection matched, not only the last one examined: the mouse's
    // collections need not come last in the list.
    bool found = false;
    for (std::size_t index = 0; index < count; ++index) {
        const HidInterfaceInfo& info = interfaces[index];
        if (info.vendorId != MouseVendorId || info.productId != MouseProductId) {
            continue;
        }
        found = true;
        // Each match overwrites the path, so it ends as the path of the last matching collection
        // examined.
        link.setDevicePath(info.path);
        link.setWatchingChanges();
        if (info.caps.usagePage == kInputCollectionUsagePage &&
            info.caps.usage == kVendorCollectionUsage) {
            link.setReadHandle(openOrInvalid(transport, link, info.path, HidAccess::Read),
                               info.caps);
        }
        if (info.caps.usagePage == kFeatureCollectionUsagePage &&
            info.caps.usage == kVendorCollectionUsage) {
            link.setWriteHandle(openOrInvalid(transport, link, info.path, HidAccess::Write),
                                info.caps);
        }
        // A null handle from a failed open counts as set here too.
        if (link.readHandleSet() && link.writeHandleSet()) {
            break;
        }
    }
    // Returns 1 even when no handle opened, for example when the ids matched but no usage page
    // did.
    return found ? 1 : 0;
}

} // namespace vel
