/*
 * Reads and writes the desktop pointer speed through GSettings, opening the mouse schema at first
 * use and only where a persistent backend, the schema and its speed key all exist. Settings owns
 * the GSettings object and syncs it before releasing it. Speeds convert through the shared desktop
 * acceleration mapping. Wheel lines are never read or written here. The define before the includes
 * is what GIO requires before gio/gsettingsbackend.h may be included.
 */
#define G_SETTINGS_ENABLE_BACKEND
#include "platform/linux/system_pointer_settings_gnome.h"
#include "platform/linux/desktop_pointer_scale.h"

#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vel {
namespace {

constexpr const char* kSchema = "org.gnome.desktop.peripherals.mouse";
constexpr const char* kSpeedKey = "speed";

} // namespace

struct GnomePointerSettings::Settings {
    GSettings* settings = nullptr;
    ~Settings() {
        if (settings != nullptr) {
            // Syncing before the unref pushes out any write still queued in the backend, so it is
            // not lost when the object goes.
            g_settings_sync();
            g_object_unref(settings);
        }
    }
};

GnomePointerSettings::GnomePointerSettings() = default;

GnomePointerSettings::Settings* GnomePointerSettings::settings() {
    // Opened at the first read: before it (a session without the mouse never reads) the
    // program loads neither GIO nor the settings backend's modules.
    if (!m_opened) {
        // The flag is set before open(), so a failed open is not retried: every later call gets
        // the null m_settings at once.
        m_opened = true;
        open();
    }
    return m_settings.get();
}

void GnomePointerSettings::open() {
    // Without a real backend the value would live in this process only.
    GSettingsBackend* backend = g_settings_backend_get_default();
    // The default backend is recognised by its type name. The reference it returns is released
    // just below, whether or not the backend is used.
    const bool memoryOnly = backend == nullptr ||
                            std::strcmp(G_OBJECT_TYPE_NAME(backend), "GMemorySettingsBackend") == 0;
    if (backend != nullptr) {
        g_object_unref(backend);
    }
    if (memoryOnly) {
        return;
    }
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) {
        return;
    }
    // The lookup is recursive (TRUE), so parent schema sources are searched too. An absent schema
    // leaves m_settings null.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (schema == nullptr) {
        return;
    }
    // m_settings stays null unless the key exists, so every read and write then returns early.
    if (g_settings_schema_has_key(schema, kSpeedKey)) {
        m_settings = std::make_unique<Settings>();
        m_settings->settings = g_settings_new_full(schema, nullptr, nullptr);
    }
    g_settings_schema_unref(schema);
}

GnomePointerSettings::~GnomePointerSettings() = default;

double GnomePointerSettings::toDesktopSpeed(std::int32_t windowsSpeed) {
    return toDesktopAcceleration(windowsSpeed);
}

std::int32_t GnomePointerSettings::fromDesktopSpeed(double desktopSpeed) {
    return fromDesktopAcceleration(desktopSpeed);
}

std::optional<std::int32_t> GnomePointerSettings::readPointerSpeed() {
    Settings* const opened = settings();
    if (opened == nullptr) {
        return std::nullopt;
    }
    return fromDesktopSpeed(g_settings_get_double(opened->settings, kSpeedKey));
}

void GnomePointerSettings::writePointerSpeed(std::int32_t speed) {
    Settings* const opened = settings();
    if (opened == nullptr) {
        return;
    }
    g_settings_set_double(opened->settings, kSpeedKey, toDesktopSpeed(speed));
    // The program may end right after this write; the backend writes asynchronously.
    g_settings_sync();
}

// There is no desktop setting for wheel lines here: the read always reports none and the write
// does nothing.
std::optional<std::int32_t> GnomePointerSettings::readWheelLines() {
    return std::nullopt;
}

void GnomePointerSettings::writeWheelLines(std::int32_t) {}

} // namespace vel
