// The executor's key output over the vendor report: keys, buttons and consumer keys go back to
// the mouse as commands 0x15, 0x16 and 0x17, each send under the report lock.
#pragma once

#include "core/device/vendor_report.h"
#include "core/engine/key_output.h"

namespace vel {

class VendorKeyOutput final : public KeyOutput {
public:
    explicit VendorKeyOutput(VendorReport& report) : m_report(report) {}

    void sendKeyState(std::uint8_t code, std::uint8_t action) override {
        m_report.SendKeyState(code, action);
    }
    void releaseAll() override { m_report.ReleaseAll(); }
    void sendConsumerUsage(std::uint16_t usage) override { m_report.sendConsumerUsage(usage); }

private:
    VendorReport& m_report;
};

} // namespace vel
