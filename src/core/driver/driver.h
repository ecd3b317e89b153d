// The non-visual half of the main window for one run: it owns the process-wide state, the
// profile held in memory and the settings file, and tells its front end what happened
// through a DriverListener. The window and vel-tamsel-ctl each own one.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "core/driver/app_state.h"
#include "core/driver/driver_listener.h"
#include "core/engine/driver_engine_host.h"
#include "core/engine/engine.h"
#include "core/settings/function_names.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_profile.h"

namespace vel {

class ButtonPlayTable;
class DeviceLink;
class VendorReport;
struct BuiltinMacroTable;

class Driver {
public:
    // listener may be null: nothing is told then.
    explicit Driver(const std::filesystem::path& appFolder, DriverListener* listener = nullptr);
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    // Stops the engine workers if they still run.
    ~Driver();

    AppState& state() noexcept { return m_state; }
    const AppState& state() const noexcept { return m_state; }
    SettingsFile& settingsFile() noexcept { return m_settingsFile; }
    DriverListener& listener() noexcept { return *m_listener; }
    void setListener(DriverListener* listener) noexcept;

    // The product key map, the current profile number and text, the language and the
    // current profile's settings, read from config.ini in that order.
    void loadStartupState();

    // A copy of the profile in memory; the executor changes it from its own thread.
    SettingsProfile profile() const;
    // Runs edit on the profile in memory under its lock.
    template <typename Edit> void editProfile(Edit&& edit) {
        const std::lock_guard lock(m_profileMutex);
        edit(m_profile);
    }

    // Fills the profile in memory from section "Config" n (or its factory section).
    void loadProfile(int number, bool fromFactory);
    // Writes the whole profile to the current profile's section and repaints.
    void saveProfile();
    // Keeps the button assignments of the old profile, then loads profile n (1-4); other
    // unsaved edits are dropped. Nothing is sent and "CurConfig" stays until an apply.
    void switchProfile(int number);
    // Executor thread: the DPI level the mouse reports after a DPI function.
    void takeDeviceDpiLevel(int level);
    // Executor thread: the report-rate function was pressed.
    void advanceReportRate();

    FunctionNames& functionNames() noexcept { return m_functionNames; }
    void setMacroNameLookup(MacroNameLookup lookup) { m_macroNames = std::move(lookup); }
    // The text of a button's slot.
    std::u16string functionName(std::int32_t code) const;

    // The two engine workers, started before the mouse is opened and stopped in the exit
    // sequence. The tables are read by the workers while they run. A second start is ignored.
    void startWorkers(DeviceLink& link, VendorReport& report, const ButtonPlayTable& table,
                      const BuiltinMacroTable& builtins,
                      DriverEngineHost::GroupMacroCount groupMacroCount, Engine::Ports ports);
    // A playing macro ends with its keys released; both workers are joined.
    void stopWorkers();
    // Null before startWorkers.
    Engine* engine() noexcept { return m_engine.get(); }

private:
    NullDriverListener m_nullListener;
    DriverListener* m_listener;
    AppState m_state;
    SettingsFile m_settingsFile;
    // Guards m_profile and, for the executor's writes, m_state.currentProfile.
    mutable std::mutex m_profileMutex;
    SettingsProfile m_profile;
    FunctionNames m_functionNames;
    MacroNameLookup m_macroNames;
    // Last, so the workers end before anything they read.
    std::unique_ptr<EngineHost> m_engineHost;
    std::unique_ptr<Engine> m_engine;
};

} // namespace vel
