// apply: finds the mouse (or takes the simulated one), sends the current profile to it and to
// the desktop exactly as the window's apply does, and ends. The driver's exit sequence is not
// run: this is no driver session, and the mouse keeps what it was sent. A mouse that is found
// but cannot be opened for writing is a failure here, not a silent success.
#include "ctl/ctl_apply.h"
#include "core/device/device_link.h"
#include "core/device/discover_device.h"
#include "core/device/group_file_macro_loader.h"
#include "core/device/recording_pointer_settings.h"
#include "core/device/settings_applier.h"
#include "core/device/simulated_mouse.h"
#include "core/device/sleeper.h"
#include "core/device/trace_writer.h"
#include "core/device/tracing_hid_transport.h"
#include "core/device/tracing_pointer_settings.h"
#include "core/device/vendor_report.h"
#include "core/driver/driver.h"
#include "core/settings/messages.h"
#include "core/settings/text.h"
#include "ctl/ctl_command.h"
#include "platform/linux/hid_transport_hidraw.h"
#include "platform/linux/system_pointer_settings_gnome.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace vel {

namespace {
// The firmware needs a moment between the open and the first command.
constexpr std::chrono::milliseconds kOpenSettleTime{5};
} // namespace

int applyThrough(CtlContext& context, HidTransport& transport, SystemPointerSettings& pointer) {
    Driver& driver = context.driver;
    DeviceLink link;
    AppState& state = driver.state();
    state.connected = DiscoverDevice(transport, link);
    if (state.connected == 0) {
        const std::u16string message =
            messageText(MessageId::ConnectMouse, state.language) + state.title();
        std::fprintf(context.err, "%s\n", utf16ToUtf8(message).c_str());
        return kExitNoMouse;
    }

    // The window carries on silently here, as the Windows program does; a script is told
    // that nothing can reach the mouse (usually the udev rule is missing).
    if (!link.writeChannel().handle) {
        const std::string why = link.openError();
        std::fprintf(context.err,
                     "vel-tamsel-ctl: the mouse was found but cannot be written to%s%s; nothing "
                     "was applied (is udev/70-vel-tamsel.rules installed?)\n",
                     why.empty() ? "" : ": ", why.c_str());
        return kExitFailure;
    }

    SystemSleeper sleeper;
    sleeper.sleepFor(kOpenSettleTime);
    VendorReport report(link, sleeper);
    GroupFileMacroLoader macros(state);
    ButtonPlayTable table;
    SettingsApplier applier(driver, report, pointer, macros, table);
    applier.ApplySettings();
    return kExitOk;
}

int runApply(CtlContext& context) {
    if (!context.args.empty()) {
        std::fprintf(context.err, "vel-tamsel-ctl: apply takes no arguments\n");
        return kExitUsage;
    }
    const CtlOptions& options = context.options;

    std::ofstream traceFile;
    std::unique_ptr<TraceWriter> trace;
    if (options.trace == "-") {
        trace = std::make_unique<TraceWriter>(std::cout);
    } else if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::out | std::ios::trunc);
        if (!traceFile) {
            std::fprintf(context.err, "vel-tamsel-ctl: cannot write the trace to %s\n",
                         options.trace.c_str());
            return kExitFailure;
        }
        trace = std::make_unique<TraceWriter>(traceFile);
    }

    SimulatedMouse simulated;
    HidrawTransport hidraw;
    HidTransport* transport = options.simulate ? static_cast<HidTransport*>(&simulated) : &hidraw;
    std::unique_ptr<TracingHidTransport> tracedTransport;
    if (trace) {
        tracedTransport = std::make_unique<TracingHidTransport>(*transport, *trace);
        transport = tracedTransport.get();
    }

    RecordingPointerSettings recordedDesktop;
    std::unique_ptr<GnomePointerSettings> desktop;
    SystemPointerSettings* pointer = &recordedDesktop;
    if (!options.simulate) {
        desktop = std::make_unique<GnomePointerSettings>();
        pointer = desktop.get();
    }
    std::unique_ptr<TracingPointerSettings> tracedPointer;
    if (trace) {
        tracedPointer = std::make_unique<TracingPointerSettings>(*pointer, *trace);
        pointer = tracedPointer.get();
    }

    return applyThrough(context, *transport, *pointer);
}

} // namespace vel
