// Wraps any HID transport and writes every feature report sent and every input report read
// to the trace; used for --trace with the simulated mouse and with the real one alike.
#pragma once

#include "core/device/hid_transport.h"
#include "core/device/trace_writer.h"

namespace vel {

class TracingHidTransport final : public HidTransport {
public:
    TracingHidTransport(HidTransport& inner, TraceWriter& trace);

    std::vector<HidInterfaceInfo> enumerate() override;
    Result<std::unique_ptr<HidHandle>> open(const std::string& path, HidAccess access) override;

private:
    HidTransport& m_inner;
    TraceWriter& m_trace;
};

} // namespace vel
