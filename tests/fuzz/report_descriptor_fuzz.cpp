// The report descriptor parser on arbitrary bytes: it parses or refuses, never reads outside
// the input, and what it gives is consistent (each collection's lengths are its longest
// report's, and every report length fits the 16-bit capabilities).
#include "core/device/report_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = vel::ReportDescriptor::parse(std::span<const std::uint8_t>(data, size));
    if (!parsed.ok()) {
        return 0;
    }
    for (const auto& collection : parsed.value().collections()) {
        std::uint16_t input = 0;
        std::uint16_t output = 0;
        std::uint16_t feature = 0;
        for (const auto& report : collection.reports) {
            input = report.inputByteLength > input ? report.inputByteLength : input;
            output = report.outputByteLength > output ? report.outputByteLength : output;
            feature = report.featureByteLength > feature ? report.featureByteLength : feature;
        }
        if (collection.caps.inputReportByteLength != input ||
            collection.caps.outputReportByteLength != output ||
            collection.caps.featureReportByteLength != feature) {
            std::abort();
        }
    }
    return 0;
}
