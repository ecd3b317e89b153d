/*
 * Walks the descriptor's items once, keeping the global state with a bounded push and pop stack,
 * the first local usage before each main item, and the collection depth. Opening a top-level
 * collection starts a record with its usage page and usage. Input, output and feature items add
 * size times count bits to the entry of the current report ID. Closing the top-level collection
 * turns the bit totals into byte lengths and the longest of each kind into the capabilities.
 * interfacesFromDescriptor turns each parsed collection into one interface entry of the node.
 */
#include "core/device/report_descriptor.h"

#include <array>
#include <cstddef>
#include <string>

namespace vel {
namespace {

// Item types and tags of the short item prefix (type in bits 2-3, tag in bits 4-7).
constexpr std::uint8_t kTypeMain = 0;
constexpr std::uint8_t kTypeGlobal = 1;
constexpr std::uint8_t kTypeLocal = 2;
// A long item has a data size byte and a tag byte after this prefix; it is skipped whole.
constexpr std::uint8_t kLongItemPrefix = 0xfe;

// Main item tags; they are the only items that close a run of local items.
constexpr std::uint8_t kMainInput = 0x8;
constexpr std::uint8_t kMainOutput = 0x9;
constexpr std::uint8_t kMainCollection = 0xa;
constexpr std::uint8_t kMainFeature = 0xb;
constexpr std::uint8_t kMainEndCollection = 0xc;

// Global item tags the parser acts on; other global tags are read and ignored.
constexpr std::uint8_t kGlobalUsagePage = 0x0;
constexpr std::uint8_t kGlobalReportSize = 0x7;
constexpr std::uint8_t kGlobalReportId = 0x8;
constexpr std::uint8_t kGlobalReportCount = 0x9;
constexpr std::uint8_t kGlobalPush = 0xa;
constexpr std::uint8_t kGlobalPop = 0xb;

constexpr std::uint8_t kLocalUsage = 0x0;
constexpr std::uint8_t kLocalUsageMinimum = 0x1;

// Deeper than any real device; keeps hostile input from growing the stacks without end.
constexpr std::size_t kMaxCollectionDepth = 32;
constexpr std::size_t kMaxGlobalStack = 16;
// Report lengths are 16-bit in the capabilities record.
constexpr std::uint64_t kMaxReportBits = 8ull * 0xfffe;

// The global items the parser uses; a push saves all four and a pop restores all four together.
struct GlobalState {
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

// Bit totals of one report ID, indexed by kind: 0 input, 1 output, 2 feature.
struct ReportBits {
    std::uint8_t reportId = 0;
    std::array<std::uint64_t, 3> bits{}; // input, output, feature
};

// The top-level collection being built until its end collection is reached.
struct Collecting {
    HidCapabilities caps;
    std::vector<ReportBits> reports;
};

// 8 bits give 2 bytes and 9 bits give 3, one of them for the ID; 0 bits give 0, meaning no report
// of that kind.
std::uint16_t byteLength(std::uint64_t bits) {
    // One byte for the report ID (a zero byte when reports are not numbered).
    return bits == 0 ? std::uint16_t{0} : static_cast<std::uint16_t>((bits + 7) / 8 + 1);
}

// Feature reports of 64 and 8 bits give lengths 9 and 2; the capabilities keep 9.
TopLevelCollection finish(const Collecting& c) {
    TopLevelCollection out;
    out.caps = c.caps;
    for (const ReportBits& r : c.reports) {
        ReportLengths lengths;
        lengths.reportId = r.reportId;
        lengths.inputByteLength = byteLength(r.bits[0]);
        lengths.outputByteLength = byteLength(r.bits[1]);
        lengths.featureByteLength = byteLength(r.bits[2]);
        if (lengths.inputByteLength > out.caps.inputReportByteLength) {
            out.caps.inputReportByteLength = lengths.inputByteLength;
        }
        if (lengths.outputByteLength > out.caps.outputReportByteLength) {
            out.caps.outputReportByteLength = lengths.outputByteLength;
        }
        if (lengths.featureByteLength > out.caps.featureReportByteLength) {
            out.caps.featureReportByteLength = lengths.featureByteLength;
        }
        out.reports.push_back(lengths);
    }
    return out;
}

// The offset is that of the failing item's prefix byte, or the descriptor size for an unclosed
// collection.
Error failAt(std::size_t offset, const char* what) {
    return makeError("report descriptor: " + std::string(what) + " at offset " +
                     std::to_string(offset));
}

} // namespace

Result<ReportDescriptor> ReportDescriptor::parse(std::span<const std::uint8_t> bytes) {
    ReportDescriptor result;
    GlobalState global;
    std::vector<GlobalState> globalStack;
    std::size_t depth = 0;
    Collecting current;
    // Local state: the first usage before a main item names a collection.
    bool haveUsage = false;
    std::uint32_t usage = 0;
    bool usageHasPage = false;

    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t itemStart = pos;
        const std::uint8_t prefix = bytes[pos++];
        if (prefix == kLongItemPrefix) {
            // pos never passes the size here, so the subtraction cannot wrap.
            if (bytes.size() - pos < 2) {
                return failAt(itemStart, "truncated long item");
            }
            const std::size_t dataSize = bytes[pos];
            pos += 2;
            if (bytes.size() - pos < dataSize) {
                return failAt(itemStart, "truncated long item");
            }
            pos += dataSize;
            continue;
        }
        const std::size_t sizeCode = prefix & 0x3u;
        // Prefix 0x75 has size code 1, type 1 (global) and tag 7 (report size): one data byte
        // follows.
        const std::size_t size = sizeCode == 3 ? 4 : sizeCode;
        const auto type = static_cast<std::uint8_t>((prefix >> 2) & 0x3u);
        const auto tag = static_cast<std::uint8_t>(prefix >> 4);
        if (bytes.size() - pos < size) {
            return failAt(itemStart, "truncated item");
        }
        // Data is unsigned little-endian with no sign extension: bytes 0x00 0xff give 0xff00.
        std::uint32_t data = 0;
        for (std::size_t i = 0; i < size; ++i) {
            data |= static_cast<std::uint32_t>(bytes[pos + i]) << (8 * i);
        }
        pos += size;

        if (type == kTypeGlobal) {
            switch (tag) {
            case kGlobalUsagePage:
                global.usagePage = data;
                break;
            case kGlobalReportSize:
                global.reportSize = data;
                break;
            case kGlobalReportCount:
                global.reportCount = data;
                break;
            case kGlobalReportId:
                // Only the low 8 bits of the ID are kept.
                global.reportId = static_cast<std::uint8_t>(data);
                break;
            case kGlobalPush:
                if (globalStack.size() >= kMaxGlobalStack) {
                    return failAt(itemStart, "push nested too deep");
                }
                globalStack.push_back(global);
                break;
            case kGlobalPop:
                if (globalStack.empty()) {
                    return failAt(itemStart, "pop without push");
                }
                global = globalStack.back();
                globalStack.pop_back();
                break;
            default:
                break;
            }
            continue;
        }
        if (type == kTypeLocal) {
            // Later usages before the same main item are ignored.
            if ((tag == kLocalUsage || tag == kLocalUsageMinimum) && !haveUsage) {
                haveUsage = true;
                usage = data;
                // A four-byte usage carries its own usage page in the high 16 bits.
                usageHasPage = size == 4;
            }
            continue;
        }
        // Reserved type 3 items are skipped without clearing the local usage.
        if (type != kTypeMain) {
            continue;
        }

        switch (tag) {
        case kMainCollection:
            // Nested collections only raise the depth, so their fields count toward the enclosing
            // top-level collection.
            if (depth == 0) {
                current = Collecting{};
                // A four-byte usage 0xff000001 gives page 0xff00 and usage 1, whatever the global
                // usage page holds.
                const std::uint32_t page = usageHasPage ? (usage >> 16) : global.usagePage;
                current.caps.usagePage = static_cast<std::uint16_t>(page);
                current.caps.usage = static_cast<std::uint16_t>(usage & 0xffffu);
            }
            // Depth is raised before the check, so the 33rd nested collection fails.
            if (++depth > kMaxCollectionDepth) {
                return failAt(itemStart, "collections nested too deep");
            }
            break;
        case kMainEndCollection:
            if (depth == 0) {
                return failAt(itemStart, "end collection without collection");
            }
            // Records are added in the order their top-level collections close.
            if (--depth == 0) {
                result.m_collections.push_back(finish(current));
            }
            break;
        case kMainInput:
        case kMainOutput:
        case kMainFeature: {
            // Fields outside any collection belong to no collection a host could open.
            if (depth == 0) {
                break;
            }
            const std::size_t kind = tag == kMainInput ? 0 : tag == kMainOutput ? 1 : 2;
            ReportBits* report = nullptr;
            // Report IDs are unique in the list, so at most one entry matches.
            for (ReportBits& r : current.reports) {
                if (r.reportId == global.reportId) {
                    report = &r;
                }
            }
            if (report == nullptr) {
                // The pointer to the new last entry stays valid because nothing else is added
                // before it is used.
                current.reports.push_back(ReportBits{global.reportId, {}});
                report = &current.reports.back();
            }
            // Two 32-bit values multiply exactly in 64 bits, and the running total is at most the
            // limit before adding, so the sum cannot wrap; size 8 and count 64 add 512 bits.
            report->bits[kind] +=
                static_cast<std::uint64_t>(global.reportSize) * global.reportCount;
            // The limit keeps byteLength at 0xfffe plus the ID byte, 0xffff, which fits the 16-bit
            // length fields.
            if (report->bits[kind] > kMaxReportBits) {
                return failAt(itemStart, "report too long");
            }
            break;
        }
        default:
            break;
        }
        // Every main item, including collections and unknown main tags, clears the local usage.
        haveUsage = false;
        usage = 0;
        usageHasPage = false;
    }
    // Empty input passes here and gives no collections.
    if (depth != 0) {
        return failAt(bytes.size(), "collection not closed");
    }
    return result;
}

std::vector<HidInterfaceInfo> interfacesFromDescriptor(const std::string& path,
                                                       std::uint16_t vendorId,
                                                       std::uint16_t productId,
                                                       std::span<const std::uint8_t> descriptor) {
    std::vector<HidInterfaceInfo> out;
    auto parsed = ReportDescriptor::parse(descriptor);
    // The parser's error text is dropped here.
    if (!parsed.ok()) {
        return out;
    }
    for (const TopLevelCollection& collection : parsed.value().collections()) {
        // Every entry of a node shares its path and ids, so one node can give several entries.
        out.push_back(HidInterfaceInfo{path, vendorId, productId, collection.caps});
    }
    return out;
}

} // namespace vel
