// language, reset, import-settings, export-settings: the window's whole-file operations on
// config.ini, run through the same core operations. Their messages go to standard error.
#include "core/driver/driver.h"
#include "core/settings/text.h"
#include "ctl/ctl_apply.h"
#include "ctl/ctl_command.h"

#include <string>

namespace vel {

namespace {

// The driver's messages, which the window shows in boxes, as lines on standard error.
class StderrListener final : public DriverListener {
public:
    explicit StderrListener(std::FILE* err) : m_err(err) {}
    void showMessage(const std::u16string& text) override {
        std::fprintf(m_err, "vel-tamsel-ctl: %s\n", utf16ToUtf8(text).c_str());
    }

private:
    std::FILE* m_err;
};

int usage(CtlContext& context, const char* text) {
    std::fprintf(context.err, "vel-tamsel-ctl: %s (try --help)\n", text);
    return kExitUsage;
}

} // namespace

int runLanguage(CtlContext& context) {
    if (context.args.size() != 1 || (context.args[0] != "en" && context.args[0] != "tr")) {
        return usage(context, "language takes en or tr");
    }
    if (!context.driver.selectLanguage(context.args[0] == "en" ? 1 : 0)) {
        std::fprintf(context.err, "vel-tamsel-ctl: %s\n", context.driver.writeError().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

int runReset(CtlContext& context) {
    if (!context.args.empty()) {
        return usage(context, "reset takes no arguments");
    }
    Driver& driver = context.driver;
    const int status =
        withOpenedMouse(context, [&driver] { return driver.restoreFactorySettings(); });
    if (status != kExitNoMouse) {
        return status;
    }
    // Without a mouse the file is reset all the same; the mouse gets it at the next apply.
    Driver offline(driver.state().appFolder);
    offline.loadStartupState();
    if (!offline.restoreFactorySettings()) {
        std::fprintf(context.err, "vel-tamsel-ctl: %s; nothing was reset\n",
                     offline.writeError().c_str());
        return kExitFailure;
    }
    std::fprintf(context.err, "vel-tamsel-ctl: the factory settings are stored; nothing was "
                              "sent to the mouse\n");
    return status;
}

int runImportSettings(CtlContext& context) {
    if (context.args.size() != 1 || context.args[0].empty()) {
        return usage(context, "import-settings takes one file");
    }
    StderrListener listener(context.err);
    context.driver.setListener(&listener);
    const bool done = context.driver.importSettings(context.args[0]);
    context.driver.setListener(nullptr);
    return done ? kExitOk : kExitFailure;
}

int runExportSettings(CtlContext& context) {
    if (context.args.size() != 1 || context.args[0].empty()) {
        return usage(context, "export-settings takes one file");
    }
    StderrListener listener(context.err);
    context.driver.setListener(&listener);
    const bool done = context.driver.exportSettings(context.args[0]);
    context.driver.setListener(nullptr);
    return done ? kExitOk : kExitFailure;
}

} // namespace vel
