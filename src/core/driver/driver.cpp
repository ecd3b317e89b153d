/*
 * Driver owns the AppState, the settings file and two profiles under m_profileMutex: m_profile,
 * what the window shows and edits, and m_storedProfile, what the file holds. Once connectPorts has
 * run, it also owns the vendor report, the settings applier and the engine. Writes to config.ini
 * run inside an IniTransaction whose lock lasts until the transaction ends. Where both are held,
 * the file's lock is taken before m_profileMutex, both by window operations and by
 * takeDeviceDpiLevel and advanceReportRate, which take what the mouse reports. Failed writes end
 * in writeFailed, which shows the settings file's error and returns false.
 */
#include "core/driver/driver.h"

#include "core/device/device_exit.h"
#include "core/device/discover_device.h"
#include "core/device/settings_applier.h"
#include "core/device/vendor_report.h"
#include "core/macros/macro_editor.h"
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "core/settings/data_file.h"
#include "core/settings/ini_read_scope.h"
#include "core/settings/ini_transaction.h"
#include "core/settings/messages.h"
#include "core/settings/product_key_map.h"
#include "core/settings/settings_edits.h"
#include "core/settings/settings_operations.h"
#include "core/settings/text.h"

namespace vel {

namespace {
// The firmware needs a moment between the open and the first command.
constexpr std::chrono::milliseconds kOpenSettleTime{5};

// Picked by selectLanguage: language 0 gets Macro_CN.dat, any other value Macro_EN.dat.
constexpr char kEnglishMacroFile[] = "Macro_EN.dat";
constexpr char kOtherMacroFile[] = "Macro_CN.dat";

// The detail is converted and appended only when there is one; an empty detail leaves the message
// text as it is.
std::u16string withDetail(std::u16string text, const std::string& detail) {
    return detail.empty() ? text : text + utf8ToUtf16(detail);
}

// A temporary AppState derives config.ini's path exactly as setAppFolder does, so m_settingsFile
// can be built in the initializer list before m_state is set in the body.
std::filesystem::path configPathOf(const std::filesystem::path& appFolder) {
    AppState paths;
    paths.setAppFolder(appFolder);
    return paths.configPath;
}
} // namespace

// A null listener is replaced by m_nullListener, so no m_listener call below needs a null test;
// setListener keeps the same rule.
Driver::Driver(const std::filesystem::path& appFolder, DriverListener* listener)
    : m_listener(listener != nullptr ? listener : &m_nullListener),
      m_settingsFile(configPathOf(appFolder)) {
    m_state.setAppFolder(appFolder);
}

// The workers stop before the link is closed; exitSequence keeps the same order.
Driver::~Driver() {
    stopWorkers();
    m_link.close();
}

void Driver::connectPorts(DriverPorts ports) {
    // Runs once: later calls are ignored, so m_report and m_applier are built from the first ports
    // only and are never replaced.
    if (m_ports) {
        return;
    }
    m_ports.emplace(std::move(ports));
    m_report = std::make_unique<VendorReport>(
        m_link, m_ports->sleeper != nullptr ? *m_ports->sleeper : m_systemSleeper);
    m_applier =
        std::make_unique<SettingsApplier>(m_applierHost, m_settingsFile, *m_report,
                                          m_ports->pointerSettings, m_macroLoader, m_playTable);
}

void Driver::startWorkers() {
    // Needs connectPorts first and builds at most one engine. stopWorkers does not reset m_engine,
    // so this call never starts a stopped engine again.
    if (m_engine || !m_ports) {
        return;
    }
    m_engineHost =
        std::make_unique<DriverEngineHost>(*this, m_playTable, m_builtins, [this](int group) {
            // m_macroPage is read atomically and the count is 0 until loadMacros has stored the
            // editor, so the engine may ask before macros are loaded.
            const MacroEditor* macros = m_macroPage.load();
            return macros == nullptr ? 0 : macros->publishedMacroCounts().count(group);
        });
    // Ports without a pointer or launcher fall back to the m_nullPointer and m_nullLauncher
    // members.
    PointerInjector& pointer = m_ports->pointer != nullptr
                                   ? *m_ports->pointer
                                   : static_cast<PointerInjector&>(m_nullPointer);
    ProgramLauncher& launcher = m_ports->launcher != nullptr
                                    ? *m_ports->launcher
                                    : static_cast<ProgramLauncher&>(m_nullLauncher);
    m_engine = std::make_unique<Engine>(
        m_link, *m_report, *m_engineHost,
        Engine::Ports{pointer, launcher, m_ports->prepareWorkerThread, m_ports->engineClock});
    m_engine->start();
}

void Driver::stopWorkers() {
    if (m_engine) {
        m_engine->stop();
    }
}

void Driver::loadMacros() {
    // Builds the editor once, with the macro folders and language set at the time of the call. The
    // editor is stored in m_macroPage only after loadAtStartup, so the engine's count callback
    // never sees an unloaded editor.
    if (m_macros) {
        return;
    }
    const IniReadScope operation;
    m_macros = std::make_unique<MacroEditor>(m_state.macroFolder, m_state.macroResetFolder,
                                             m_state.language);
    m_macros->setMessageSink([this](const std::u16string& text) { m_listener->showMessage(text); });
    m_macros->loadAtStartup();
    m_macroNames = [this](int group, int macro) {
        return m_macros->groups().macroName(group, macro);
    };
    m_macroPage.store(m_macros.get());
    loadBuiltinMacros(m_state.constMacroPath, m_builtins, m_state.language);
}

bool Driver::recording() const {
    return m_macros != nullptr && m_macros->recording();
}

int Driver::currentMacroMode() const {
    if (m_macros == nullptr) {
        return 0;
    }
    const GroupMacroTable& table = m_macros->table();
    // A currentMacro out of range reads the blank slot rather than past the records.
    const std::size_t slot = table.currentMacro < GroupMacroTable::kSlots
                                 ? table.currentMacro
                                 : GroupMacroTable::kBlankSlot;
    return static_cast<int>(table.records[slot].mode());
}

std::uint8_t Driver::discoverDevice() {
    // Without ports there is no transport: 0 is returned and the link is left untouched.
    return m_ports ? DiscoverDevice(m_ports->transport, m_link) : std::uint8_t{0};
}

void Driver::settleAfterOpen() {
    if (m_ports) {
        (m_ports->sleeper != nullptr ? *m_ports->sleeper : m_systemSleeper)
            .sleepFor(kOpenSettleTime);
    }
}

bool Driver::applySettings() {
    return applyAfter({});
}

// In one transaction the change runs, the applier records what it will send, the file is committed
// and the record is merged into memory. Only after the transaction's scope ends is the record sent
// to the mouse, so the device write never holds the file's lock. Any failure shows the file's
// error and returns before anything is sent.
bool Driver::applyAfter(const std::function<bool()>& change) {
    const IniReadScope operation;
    std::optional<SettingsProfile> recorded;
    SettingsProfile startedFrom;
    SettingsProfile storedFrom;
    {
        IniTransaction edit(m_state.configPath);
        if (change && !change()) {
            return writeFailed();
        }
        if (m_applier) {
            storedFrom = storedProfile();
            // Both snapshots are taken just before record, so adoptRecorded can tell which keys
            // the executor changed while the write ran.
            startedFrom = profile();
            recorded = m_applier->record();
            if (!recorded) {
                return writeFailed();
            }
        }
        // Without an applier the change is still committed, but nothing is recorded or sent.
        if (!m_settingsFile.commit(edit)) {
            return writeFailed();
        }
        if (recorded) {
            // The mouse gets the recorded level now: a level it reported before is no longer
            // one for Cancel to keep.
            {
                const std::lock_guard lock(m_profileMutex);
                m_reportedDpiLevel.reset();
            }
            adoptRecorded(*recorded, startedFrom, storedFrom);
        }
    }
    if (recorded) {
        m_applier->send(*recorded);
    }
    return true;
}

bool Driver::writeFailed() {
    m_listener->showMessage(utf8ToUtf16(m_settingsFile.error()));
    return false;
}

void Driver::adoptRecorded(const SettingsProfile& recorded, const SettingsProfile& startedFrom,
                           const SettingsProfile& storedFrom) {
    // The executor may have followed the mouse meanwhile (DPI level, report rate): what it
    // changed since the write started stays. Called while the file's lock is still held: the
    // executor changes memory and file under that lock, so none of its steps falls between the
    // read of the file and this merge (a report rate that went round its four values in that
    // gap would look unchanged, and the file's older value would replace it).
    const std::lock_guard lock(m_profileMutex);
    // Each copy is merged against the snapshot it was read from: m_profile against startedFrom,
    // m_storedProfile against storedFrom.
    m_profile = withChanges(recorded, m_profile, startedFrom, kProfileButtonCount);
    m_storedProfile = withChanges(recorded, m_storedProfile, storedFrom, kProfileButtonCount);
}

void Driver::applyFocusProfile(int number) {
    {
        const std::lock_guard lock(m_profileMutex);
        m_state.currentProfile = number;
    }
    // Loading from the file replaces both profiles, so unsaved edits are dropped; the profile is
    // sent to the mouse without any write to the file.
    loadProfile(number, false);
    if (m_applier) {
        m_applier->send(profile());
    }
}

std::int32_t Driver::appliedLightingMode() const {
    // 0 until connectPorts has built the applier.
    return m_applier ? static_cast<std::int32_t>(m_applier->appliedLightingMode()) : 0;
}

void Driver::exitSequence() {
    // The workers first, so a playing macro ends with its keys released.
    stopWorkers();
    // Without ports there is no report to send the close on, so only the link is closed.
    if (m_ports) {
        closeDeviceForExit(*m_report, m_ports->pointerSettings,
                           m_applier && m_applier->desktopSettingsApplied());
    }
    m_link.close();
}

void Driver::setListener(DriverListener* listener) noexcept {
    m_listener = listener != nullptr ? listener : &m_nullListener;
}

void Driver::loadStartupState() {
    const IniReadScope operation;
    // Temporaries of a writer that was killed; those of a writer still at work are kept.
    removeStaleTemporaries(m_state.appFolder);
    // Both languages' macro folders are swept, because the language is read from the file only
    // further down.
    for (const int language : {0, 1}) {
        removeStaleTemporaries(macroFolderFor(m_state.skinFolder, language));
    }

    const auto map = loadProductKeyMap(m_state.configPath);
    m_state.titleOther = map.titleOther;
    m_state.titleEnglish = map.titleEnglish;
    m_state.keyCount = map.keyCount;
    m_state.keyMap = map.keyMap;
    m_state.keyFactoryCode = map.keyFactoryCode;

    const auto current = m_settingsFile.readCurrentProfile();
    {
        const std::lock_guard lock(m_profileMutex);
        m_state.currentProfileText = current.text;
        // Text and number are set together under the mutex; a text of "2" gives the section
        // "Config2".
        m_state.currentSection = u"Config" + current.text;
        m_state.currentProfile = current.number;
    }
    m_state.language = m_settingsFile.readLanguage();
    // The language just read decides the macro folders, so they are recomputed before loadMacros
    // can use them.
    m_state.updateLanguageFolders();
    loadProfile(current.number, false);
}

SettingsProfile Driver::profile() const {
    const std::lock_guard lock(m_profileMutex);
    return m_profile;
}

SettingsProfile Driver::storedProfile() const {
    const std::lock_guard lock(m_profileMutex);
    return m_storedProfile;
}

bool Driver::hasUnsavedEdits() const {
    const std::lock_guard lock(m_profileMutex);
    // True whenever the window's profile differs from the one last loaded or saved.
    return m_profile != m_storedProfile;
}

bool Driver::followOutsideChange() {
    // One write shows as several changes of the file and its folder (the lock file, the
    // temporary, the rename): a stat tells whether there is anything new to read.
    const auto found = statDataFile(m_state.configPath);
    // Skipped when the file is the replacement this program wrote itself or the version already
    // followed. A missing or irregular file matches neither, so it goes on to the read.
    if (found.state == DataFileState::Regular &&
        (found.identity == ownReplacementIdentity(m_state.configPath) ||
         found.identity == m_followedConfig)) {
        return false;
    }
    if (hasUnsavedEdits()) {
        // An outside change never replaces unsaved edits; m_followedConfig stays as it was, so the
        // same change is looked at again next time.
        return false;
    }
    // Taken before the read: a change during it shows as another version, read again then.
    m_followedConfig = found.state == DataFileState::Regular
                           ? std::optional<DataFileIdentity>(found.identity)
                           : std::nullopt;
    loadProfile(m_state.currentProfile, false);
    m_listener->repaintRequested();
    return true;
}

void Driver::loadProfile(int number, bool fromFactory) {
    // Starts from a copy of the current profile rather than a blank one. A factory load changes
    // only m_profile, so it stands as an unsaved edit against the stored profile.
    SettingsProfile loaded = profile();
    m_settingsFile.loadProfile(loaded, number, fromFactory, m_state.keyCount, m_state.language);
    const std::lock_guard lock(m_profileMutex);
    m_profile = loaded;
    if (!fromFactory) {
        m_storedProfile = loaded;
    }
}

bool Driver::saveProfile() {
    // The stored profile first: a key the executor changes between the two reads is then newer
    // in edited than in stored, so what is written is never older than what it wrote.
    const auto stored = storedProfile();
    const auto edited = profile();
    SettingsProfile saved = edited;
    {
        IniTransaction edit(m_state.configPath);
        if (!m_settingsFile.writeProfileChanges(edited, stored, m_state.currentProfile,
                                                m_state.keyCount)) {
            return writeFailed();
        }
        // The saved profile is read back inside the transaction, so memory takes what the file
        // holds after the write.
        m_settingsFile.loadProfile(saved, m_state.currentProfile, false, m_state.keyCount,
                                   m_state.language);
        if (!m_settingsFile.commit(edit)) {
            return writeFailed();
        }
        // edited and stored are the snapshots the write was built from, so keys the executor
        // changed after them are kept.
        adoptRecorded(saved, edited, stored);
    }
    m_listener->repaintRequested();
    return true;
}

bool Driver::switchProfileInFile(int number) {
    // Writes through writeButtonKeyChanges only, without a commit, which is left to the caller.
    // Anything not written there is replaced when the new profile loads both copies from the file.
    if (!m_settingsFile.writeButtonKeyChanges(profile(), storedProfile(), m_state.currentProfile,
                                              m_state.keyCount)) {
        return false;
    }
    {
        const std::lock_guard lock(m_profileMutex);
        m_state.currentProfile = number;
    }
    loadProfile(number, false);
    return true;
}

bool Driver::switchProfile(int number) {
    const int old = m_state.currentProfile;
    const auto before = profile();
    const auto stored = storedProfile();
    IniTransaction edit(m_state.configPath);
    // On failure the number and both profiles go back to their values from before the switch, and
    // nothing is committed. Unlike selectProfile, this path does not write the current-profile
    // entry.
    if (!switchProfileInFile(number) || !m_settingsFile.commit(edit)) {
        {
            const std::lock_guard lock(m_profileMutex);
            m_state.currentProfile = old;
            m_profile = before;
            m_storedProfile = stored;
        }
        return writeFailed();
    }
    m_listener->repaintRequested();
    return true;
}

bool Driver::selectProfile(int number, bool apply) {
    if (apply) {
        // With apply, the switch runs inside applyAfter's transaction and the newly loaded profile
        // is recorded and sent to the mouse.
        return applyAfter([this, number] { return switchProfileInFile(number); });
    }
    IniTransaction edit(m_state.configPath);
    if (!switchProfileInFile(number) || !m_settingsFile.writeCurrentProfile(number) ||
        !m_settingsFile.commit(edit)) {
        return writeFailed();
    }
    return true;
}

bool Driver::changeStoredProfile(int number, const std::function<void(SettingsProfile&)>& change,
                                 bool apply) {
    // Reads profile number fresh from the file, applies change to a copy and writes the
    // difference. Only with apply does that profile become current in memory, as both edited and
    // stored.
    const auto write = [&] {
        // Read under the lock the transaction holds: nothing another program writes can fall
        // between this read and the write below.
        SettingsProfile stored = profile();
        m_settingsFile.loadProfile(stored, number, false, m_state.keyCount, m_state.language);
        SettingsProfile edited = stored;
        change(edited);
        if (!m_settingsFile.writeProfileChanges(edited, stored, number, m_state.keyCount)) {
            return false;
        }
        if (apply) {
            const std::lock_guard lock(m_profileMutex);
            m_state.currentProfile = number;
            m_profile = edited;
            m_storedProfile = edited;
        }
        return true;
    };
    if (apply) {
        return applyAfter(write);
    }
    IniTransaction edit(m_state.configPath);
    // A false from the write or the commit falls through to writeFailed, which shows the error and
    // returns false.
    return (write() && m_settingsFile.commit(edit)) || writeFailed();
}

void Driver::takeDeviceDpiLevel(int level) {
    SettingsProfile changed;
    int current = 0;
    // The file's lock first: no save or apply falls between the change in memory and its
    // write, so none reads the old value from the file and takes it back into memory.
    IniTransaction edit(m_state.configPath);
    {
        // The stored profile follows at once: the key is this thread's to write, not an
        // unsaved edit of the window that a save would write again.
        const std::lock_guard lock(m_profileMutex);
        m_profile.dpiLevel = level;
        m_storedProfile.dpiLevel = level;
        // Kept so revertToSnapshot can keep the level the mouse reported; applyAfter clears it
        // once it sends a level of its own.
        m_reportedDpiLevel = level;
        changed = m_profile;
        current = m_state.currentProfile;
    }
    // A failed write is shown, but memory keeps the new level, so the window still matches the
    // mouse.
    if (!m_settingsFile.writeDpiLevel(changed, current) || !m_settingsFile.commit(edit)) {
        writeFailed();
    }
    m_listener->repaintRequested();
}

void Driver::advanceReportRate() {
    SettingsProfile changed;
    int current = 0;
    IniTransaction edit(m_state.configPath);
    {
        const std::lock_guard lock(m_profileMutex);
        // The qualified name calls the free function, not this method. Only the rate is copied
        // into the stored profile, so other unsaved edits stay unsaved.
        vel::advanceReportRate(m_profile);
        m_storedProfile.reportRate = m_profile.reportRate;
        changed = m_profile;
        current = m_state.currentProfile;
    }
    if (!m_settingsFile.writeReportRate(changed, current) || !m_settingsFile.commit(edit)) {
        writeFailed();
    }
    m_listener->repaintRequested();
}

std::u16string Driver::functionName(std::int32_t code) const {
    return m_functionNames.functionName(code, m_macroNames);
}

bool Driver::revertToSnapshot() {
    SettingsOperations operations(m_settingsFile);
    SettingsProfile reverted;
    std::optional<int> reportedDpiLevel;
    {
        const std::lock_guard lock(m_profileMutex);
        reverted = m_profile;
        reportedDpiLevel = m_reportedDpiLevel;
    }
    // Starts from the profile in memory and passes the reported level, so the revert can keep what
    // the mouse last reported; only m_profile takes the result.
    if (!operations.revertToSnapshot(reverted, m_state.keyCount, reportedDpiLevel)) {
        return writeFailed();
    }
    {
        const std::lock_guard lock(m_profileMutex);
        m_profile = reverted;
    }
    m_listener->repaintRequested();
    return true;
}

bool Driver::restoreFactorySettings() {
    return applyAfter([this] { return restoreProfilesInFile(); });
}

bool Driver::restoreFactoryProfiles() {
    return restoreProfilesInFile() || writeFailed();
}

bool Driver::restoreProfilesInFile() {
    SettingsOperations operations(m_settingsFile);
    SettingsProfile restored = profile();
    int current = 0;
    {
        const std::lock_guard lock(m_profileMutex);
        current = m_state.currentProfile;
    }
    if (!operations.restoreFactoryProfiles(restored,
                                           FactoryButtons{m_state.keyCount, m_state.keyFactoryCode},
                                           m_state.language, current)) {
        return false;
    }
    {
        const std::lock_guard lock(m_profileMutex);
        m_profile = restored;
        m_storedProfile = restored;
    }
    m_listener->repaintRequested();
    return true;
}

bool Driver::importSettings(const std::filesystem::path& chosen) {
    SettingsOperations operations(m_settingsFile);
    const auto result = operations.importFrom(chosen);
    if (result.error == SettingsCopyError::SourceTooLarge) {
        // Refused like a cancelled choice: the profile in memory, edits included, stays.
        m_listener->showMessage(messageText(MessageId::ImportTooLarge, m_state.language) +
                                chosen.u16string());
        return false;
    }
    // A refused source imported nothing, so memory stays as it was; otherwise the current profile
    // is reloaded from the file, unsaved edits included.
    if (!result.sourceRefused()) {
        loadProfile(m_state.currentProfile, false);
    }
    m_listener->repaintRequested();
    if (!result.ok()) {
        m_listener->showMessage(
            withDetail(messageText(MessageId::ImportFailed, m_state.language), result.detail));
    }
    return result.ok();
}

bool Driver::exportSettings(const std::filesystem::path& target) {
    const SettingsOperations operations(m_settingsFile);
    const auto result = operations.exportTo(target);
    m_listener->repaintRequested();
    if (!result.ok()) {
        m_listener->showMessage(
            withDetail(messageText(MessageId::ExportFailed, m_state.language), result.detail));
    }
    return result.ok();
}

bool Driver::selectLanguage(int language) {
    // The language is stored in the file first; memory and the macro editor change only after that
    // succeeds.
    if (!SettingsOperations(m_settingsFile).storeLanguage(language)) {
        return writeFailed();
    }
    m_state.language = language;
    if (m_macros) {
        m_macros->switchLanguage(
            language, m_state.appFolder / (language == 0 ? kOtherMacroFile : kEnglishMacroFile));
    }
    m_listener->repaintRequested();
    return true;
}

std::optional<std::u16string> Driver::vendorWebAddress() {
    const auto address = SettingsOperations(m_settingsFile).vendorWebAddress();
    // A refused address is shown after the refusal message, and nullopt is returned.
    if (!address.ok()) {
        m_listener->showMessage(messageText(MessageId::WebAddressRefused, m_state.language) +
                                address.address);
        return std::nullopt;
    }
    return address.address;
}

} // namespace vel
