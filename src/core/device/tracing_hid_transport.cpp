/*
 * Passes every transport call to the inner transport and wraps each handle it opens, so reports
 * are traced on their way through. A failed open returns the inner error unwrapped.
 */
#include "core/device/tracing_hid_transport.h"

#include <utility>

namespace vel {
namespace {

class TracingHidHandle final : public HidHandle {
public:
    TracingHidHandle(std::unique_ptr<HidHandle> inner, TraceWriter& trace)
        : m_inner(std::move(inner)), m_trace(trace) {}

    Result<void> setFeature(std::span<const std::uint8_t> report) override {
        // Traced before the send, so the report appears even when the send fails.
        m_trace.featureReport(report);
        return m_inner->setFeature(report);
    }

    Result<std::size_t> readInputReport(std::span<std::uint8_t> buffer) override {
        auto read = m_inner->readInputReport(buffer);
        if (read.ok()) {
            // Only successful reads are traced, and only the bytes read, not the whole buffer.
            m_trace.inputReport(buffer.first(read.value()));
        }
        return read;
    }

    void wake() override { m_inner->wake(); }

private:
    std::unique_ptr<HidHandle> m_inner;
    TraceWriter& m_trace;
};

} // namespace

TracingHidTransport::TracingHidTransport(HidTransport& inner, TraceWriter& trace)
    : m_inner(inner), m_trace(trace) {}

std::vector<HidInterfaceInfo> TracingHidTransport::enumerate() {
    return m_inner.enumerate();
}

Result<std::unique_ptr<HidHandle>> TracingHidTransport::open(const std::string& path,
                                                             HidAccess access) {
    auto opened = m_inner.open(path, access);
    if (!opened.ok()) {
        return opened.error();
    }
    return std::unique_ptr<HidHandle>(
        std::make_unique<TracingHidHandle>(std::move(opened.value()), m_trace));
}

} // namespace vel
