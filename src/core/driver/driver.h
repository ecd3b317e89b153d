// The non-visual half of the main window for one run: it owns the process-wide state, the
// profile held in memory and the settings file, the link to the mouse and its report buffer,
// the button play table, the macro page with its group table, the built-in macros and the
// engine, and tells its front end what happened through a DriverListener. The ports to the
// system come in through connectPorts. The window and vel-tamsel-ctl each own one.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "core/device/button_play_table.h"
#include "core/device/device_link.h"
#include "core/device/sleeper.h"
#include "core/driver/app_state.h"
#include "core/driver/driver_engine_host.h"
#include "core/driver/driver_listener.h"
#include "core/driver/driver_ports.h"
#include "core/driver/driver_settings_applier_host.h"
#include "core/driver/group_file_macro_loader.h"
#include "core/engine/engine.h"
#include "core/engine/null_program_launcher.h"
#include "core/engine/pointer_injector.h"
#include "core/macros/macro_tables.h"
#include "core/settings/function_names.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_profile.h"

namespace vel {

class MacroEditor;
class SettingsApplier;
class VendorReport;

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

    // Cancel: the current DPI level goes into the snapshot, then the snapshot replaces the
    // profile in memory. Nothing is sent and the current profile number stays.
    void revertToSnapshot();
    // Profiles 1-5 rewritten from the factory values, the current one reloaded and applied.
    void restoreFactorySettings();
    // The same without the apply, for a front end that applies through its own path.
    void restoreFactoryProfiles();
    // config.ini goes to "config_backup.ini" and chosen replaces it; the current profile is
    // read again either way and nothing is sent. A failure is told through the listener.
    bool importSettings(const std::filesystem::path& chosen);
    // config.ini as it is on disk (unsaved edits are not in it) to target; a failure is told.
    bool exportSettings(const std::filesystem::path& target);
    // Stores "VER_SEL" and puts the language in force for the title and the messages, and
    // loads the language's macro file into the group table. The macro folders keep their
    // start-up language; the skin layouts and function names are the front end's to reload.
    void selectLanguage(int language);
    // The vendor web address when it is an http or https one; otherwise nothing, after the
    // refusal was told through the listener.
    std::optional<std::u16string> vendorWebAddress();

    FunctionNames& functionNames() noexcept { return m_functionNames; }
    void setMacroNameLookup(MacroNameLookup lookup) { m_macroNames = std::move(lookup); }
    // The text of a button's slot.
    std::u16string functionName(std::int32_t code) const;

    // The mouse and the desktop for the rest of the run; before any call below. A second call
    // is ignored.
    void connectPorts(DriverPorts ports);

    // The two engine workers, started before the mouse is opened and stopped in the exit
    // sequence. The tables are read by the workers while they run. A second start is ignored.
    void startWorkers();
    // A playing macro ends with its keys released; both workers are joined.
    void stopWorkers();
    // Null before startWorkers.
    Engine* engine() noexcept { return m_engine.get(); }

    // The macro groups, the current group's macros and the built-in macros, loaded once, before
    // the mouse is looked for (so before it can report a press).
    void loadMacros();
    // Null before loadMacros.
    MacroEditor* macroEditor() noexcept { return m_macros.get(); }
    // True while a macro is being recorded.
    bool recording() const;
    // The play mode byte of the macro the macro page works on; 0 before loadMacros.
    int currentMacroMode() const;

    // Looks for the mouse and opens it; its number in the product key map (0: none).
    std::uint8_t discoverDevice();
    // The firmware needs a moment between the open and the first command.
    void settleAfterOpen();
    void applySettings();
    // The profile of the program in focus: profile n (1-5) as its section in the settings file
    // has it becomes the profile in memory and is sent as an apply sends it, but nothing is
    // written: "CurConfig" keeps the profile the user chose. Unsaved edits of the profile in
    // memory are dropped, as a switch of profiles drops them.
    void applyFocusProfile(int number);
    // The lighting mode last sent to the mouse.
    std::int32_t appliedLightingMode() const;
    // The device half of the exit sequence: the workers end (a playing macro releases its
    // keys), the close report, the desktop pointer speed back to 10, the handles closed.
    void exitSequence();

    DeviceLink& link() noexcept { return m_link; }
    // Null before connectPorts.
    HidTransport* transport() noexcept { return m_ports ? &m_ports->transport : nullptr; }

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
    std::optional<DriverPorts> m_ports;
    NullPointerInjector m_nullPointer;
    NullProgramLauncher m_nullLauncher;
    SystemSleeper m_systemSleeper;
    DeviceLink m_link;
    std::unique_ptr<VendorReport> m_report;
    ButtonPlayTable m_playTable;
    GroupFileMacroLoader m_macroLoader{m_state};
    DriverSettingsApplierHost m_applierHost{*this};
    std::unique_ptr<SettingsApplier> m_applier;
    std::unique_ptr<MacroEditor> m_macros;
    // The macro page as the executor thread sees it: there from the macro loading on.
    std::atomic<const MacroEditor*> m_macroPage{nullptr};
    BuiltinMacroTable m_builtins;
    // Last, so the workers end before anything they read.
    std::unique_ptr<EngineHost> m_engineHost;
    std::unique_ptr<Engine> m_engine;
};

} // namespace vel
