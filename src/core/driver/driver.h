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
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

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
#include "core/settings/data_file.h"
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

    // The profile as last read from or written to its section of config.ini: the profile in
    // memory differs from it by the edits not yet saved. A write of the profile writes only
    // those keys, so keys another program changed meanwhile keep their new values.
    SettingsProfile storedProfile() const;
    // Whether the profile in memory holds an edit that is not in config.ini.
    bool hasUnsavedEdits() const;
    // config.ini may have been changed by another program: the profile shown is read again
    // unless it holds unsaved edits, which stay (a later save writes only the keys they
    // changed). The file as this process last wrote it, or as it was last read here, is not
    // read again: what a save, an apply or the executor wrote is in memory already. True when
    // it was read again.
    bool followOutsideChange();

    // Fills the profile in memory from section "Config" n (or its factory section).
    void loadProfile(int number, bool fromFactory);
    // Writes the edits of the profile to the current profile's section, then holds the
    // section as it now is (with any key another program changed), and repaints. False when
    // the file could not be written: told through the listener, the edits stay in memory.
    bool saveProfile();
    // Keeps the button assignments of the old profile, then loads profile n (1-4); other
    // unsaved edits are dropped. Nothing is sent and "CurConfig" stays until an apply.
    // False (told) when the file could not be written; the old profile then stays.
    bool switchProfile(int number);
    // The profile command: switchProfile, then an apply or, without one, "CurConfig" set to
    // number; either way one replacement of config.ini. False (told) on a failed write.
    bool selectProfile(int number, bool apply);
    // Reads profile n under the file's lock, runs change on it and writes the keys change
    // changed; with apply, makes it the current profile and applies it, all in one
    // replacement of config.ini. False (told) when the file could not be written.
    bool changeStoredProfile(int number, const std::function<void(SettingsProfile&)>& change,
                             bool apply);
    // Executor thread: the DPI level the mouse reports after a DPI function.
    void takeDeviceDpiLevel(int level);
    // Executor thread: the report-rate function was pressed.
    void advanceReportRate();

    // Cancel: the DPI level the mouse reported since the last apply goes into the snapshot,
    // then the snapshot replaces the profile in memory. Nothing is sent and the current
    // profile number stays.
    bool revertToSnapshot();
    // Profiles 1-5 rewritten from the factory values, the current one reloaded and applied,
    // in one replacement of config.ini (the profiles and the snapshot together).
    bool restoreFactorySettings();
    // The same without the apply, for a front end that applies through its own path.
    bool restoreFactoryProfiles();
    // config.ini goes to "config_backup.ini" and chosen replaces it; the current profile is
    // read again either way and nothing is sent. A failure is told through the listener.
    bool importSettings(const std::filesystem::path& chosen);
    // config.ini as it is on disk (unsaved edits are not in it) to target; a failure is told.
    bool exportSettings(const std::filesystem::path& target);
    // Stores "VER_SEL" and puts the language in force for the title, the messages and the key
    // names, and reads the language's sample macros; the user's macros and group files are
    // not touched. The macro folders keep their start-up language; the skin layouts and
    // function names are the front end's to reload.
    bool selectLanguage(int language);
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
    // False (told through the listener) when config.ini could not be written; nothing is sent
    // then.
    bool applySettings();
    // Why the last write of config.ini failed, naming the file.
    const std::string& writeError() const noexcept { return m_settingsFile.error(); }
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
    // Runs change, then the apply's record, as one replacement of config.ini; then sends what
    // was recorded. Without a mouse connected only change is written.
    bool applyAfter(const std::function<bool()>& change);
    bool switchProfileInFile(int number);
    bool restoreProfilesInFile();
    // Tells the listener why the last write failed; false.
    bool writeFailed();
    // After a save or an apply recorded it: the profile in memory and the stored one, but for
    // what changed in them since startedFrom and storedFrom were taken.
    void adoptRecorded(const SettingsProfile& recorded, const SettingsProfile& startedFrom,
                       const SettingsProfile& storedFrom);
    friend class DriverSettingsApplierHost;

    NullDriverListener m_nullListener;
    DriverListener* m_listener;
    AppState m_state;
    SettingsFile m_settingsFile;
    // Guards m_profile and, for the executor's writes, m_state.currentProfile.
    mutable std::mutex m_profileMutex;
    SettingsProfile m_profile;
    SettingsProfile m_storedProfile;
    // The DPI level the mouse reported since the last apply (the apply's snapshot holds the
    // level sent); guarded by m_profileMutex.
    std::optional<int> m_reportedDpiLevel;
    // The version of config.ini followOutsideChange last read (the window's thread only).
    std::optional<DataFileIdentity> m_followedConfig;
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
