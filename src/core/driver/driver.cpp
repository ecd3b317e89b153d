#include "core/driver/driver.h"

#include "core/settings/product_key_map.h"
#include "core/settings/settings_edits.h"

namespace vel {

namespace {
std::filesystem::path configPathOf(const std::filesystem::path& appFolder) {
    AppState paths;
    paths.setAppFolder(appFolder);
    return paths.configPath;
}
} // namespace

Driver::Driver(const std::filesystem::path& appFolder, DriverListener* listener)
    : m_listener(listener != nullptr ? listener : &m_nullListener),
      m_settingsFile(configPathOf(appFolder)) {
    m_state.setAppFolder(appFolder);
}

Driver::~Driver() {
    stopWorkers();
}

void Driver::startWorkers(DeviceLink& link, VendorReport& report, const ButtonPlayTable& table,
                          const BuiltinMacroTable& builtins,
                          DriverEngineHost::GroupMacroCount groupMacroCount, Engine::Ports ports) {
    if (m_engine) {
        return;
    }
    m_engineHost =
        std::make_unique<DriverEngineHost>(*this, table, builtins, std::move(groupMacroCount));
    m_engine = std::make_unique<Engine>(link, report, *m_engineHost, std::move(ports));
    m_engine->start();
}

void Driver::stopWorkers() {
    if (m_engine) {
        m_engine->stop();
    }
}

void Driver::setListener(DriverListener* listener) noexcept {
    m_listener = listener != nullptr ? listener : &m_nullListener;
}

void Driver::loadStartupState() {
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
        m_state.currentSection = u"Config" + current.text;
        m_state.currentProfile = current.number;
    }
    m_state.language = m_settingsFile.readLanguage();
    m_state.updateLanguageFolders();
    loadProfile(current.number, false);
}

SettingsProfile Driver::profile() const {
    const std::lock_guard lock(m_profileMutex);
    return m_profile;
}

void Driver::loadProfile(int number, bool fromFactory) {
    SettingsProfile loaded = profile();
    m_settingsFile.loadProfile(loaded, number, fromFactory, m_state.keyCount, m_state.language);
    const std::lock_guard lock(m_profileMutex);
    m_profile = loaded;
}

void Driver::saveProfile() {
    const auto saved = profile();
    m_settingsFile.writeProfile(saved, m_state.currentProfile, m_state.keyCount);
    m_listener->repaintRequested();
}

void Driver::switchProfile(int number) {
    const auto old = profile();
    m_settingsFile.writeButtonKeys(old, m_state.currentProfile, m_state.keyCount);
    {
        const std::lock_guard lock(m_profileMutex);
        m_state.currentProfile = number;
    }
    loadProfile(number, false);
    m_listener->repaintRequested();
}

void Driver::takeDeviceDpiLevel(int level) {
    SettingsProfile changed;
    int current = 0;
    {
        const std::lock_guard lock(m_profileMutex);
        m_profile.dpiLevel = level;
        changed = m_profile;
        current = m_state.currentProfile;
    }
    m_settingsFile.writeDpiLevel(changed, current);
    m_listener->repaintRequested();
}

void Driver::advanceReportRate() {
    SettingsProfile changed;
    int current = 0;
    {
        const std::lock_guard lock(m_profileMutex);
        vel::advanceReportRate(m_profile);
        changed = m_profile;
        current = m_state.currentProfile;
    }
    m_settingsFile.writeReportRate(changed, current);
    m_listener->repaintRequested();
}

std::u16string Driver::functionName(std::int32_t code) const {
    return m_functionNames.functionName(code, m_macroNames);
}

} // namespace vel
