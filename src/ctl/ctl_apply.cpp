// apply: finds the mouse (or takes the simulated one), sends the current profile to it and to
// the desktop exactly as the window's apply does, and ends. The driver's exit sequence is not
// run: this is no driver session, and the mouse keeps what it was sent. A mouse that is found
// but cannot be opened for writing is a failure here, not a silent success.
#include "ctl/ctl_apply.h"
#include "core/device/device_link.h"
#include "core/driver/driver.h"
#include "core/settings/messages.h"
#include "core/settings/text.h"
#include "ctl/ctl_command.h"
#include "platform/linux/linux_driver_ports.h"

namespace vel {

namespace {
int applyOpened(CtlContext& context, const std::function<bool()>& operation) {
    Driver& driver = context.driver;
    AppState& state = driver.state();
    state.connected = driver.discoverDevice();
    if (state.connected == 0) {
        const std::u16string message =
            messageText(MessageId::ConnectMouse, state.language) + state.title();
        std::fprintf(context.err, "%s\n", utf16ToUtf8(message).c_str());
        return kExitNoMouse;
    }

    // The window carries on silently here, as the window does; a script is told
    // that nothing can reach the mouse (usually the udev rule is missing).
    const DeviceLink& link = driver.link();
    if (!link.writeChannel().handle) {
        const std::string why = link.openError();
        std::fprintf(context.err,
                     "vel-tamsel-ctl: the mouse was found but cannot be written to%s%s; nothing "
                     "was applied (is udev/70-vel-tamsel.rules installed?)\n",
                     why.empty() ? "" : ": ", why.c_str());
        return kExitFailure;
    }

    driver.settleAfterOpen();
    if (!operation()) {
        std::fprintf(context.err, "vel-tamsel-ctl: %s; nothing was applied\n",
                     driver.writeError().c_str());
        return kExitFailure;
    }
    return kExitOk;
}
int operateThrough(CtlContext& context, HidTransport& transport, SystemPointerSettings& pointer,
                   const std::function<bool()>& operation) {
    context.driver.connectPorts(DriverPorts{transport, pointer, nullptr, nullptr, {}, nullptr});
    const int status = applyOpened(context, operation);
    // The ports belong to the caller: the mouse's handles close before they go.
    context.driver.link().close();
    return status;
}

} // namespace

int applyThrough(CtlContext& context, HidTransport& transport, SystemPointerSettings& pointer) {
    return operateThrough(context, transport, pointer,
                          [&context] { return context.driver.applySettings(); });
}

int runApply(CtlContext& context) {
    if (!context.args.empty()) {
        std::fprintf(context.err, "vel-tamsel-ctl: apply takes no arguments\n");
        return kExitUsage;
    }
    return applyCurrentProfile(context);
}

int applyCurrentProfile(CtlContext& context) {
    return withOpenedMouse(context, [&context] { return context.driver.applySettings(); });
}

int withOpenedMouse(CtlContext& context, const std::function<bool()>& operation) {
    // The engine does not run: no pointer injector and no launcher.
    platform::LinuxDriverPorts ports({.simulate = context.options.simulate,
                                      .trace = context.options.trace,
                                      .configPath = {},
                                      .engine = false});
    if (!ports.traceOpened()) {
        std::fprintf(context.err, "vel-tamsel-ctl: cannot write the trace to %s\n",
                     context.options.trace.c_str());
        return kExitFailure;
    }
    const DriverPorts driverPorts = ports.ports();
    return operateThrough(context, driverPorts.transport, driverPorts.pointerSettings, operation);
}

} // namespace vel
