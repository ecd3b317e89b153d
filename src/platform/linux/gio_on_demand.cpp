// GIO (and GObject, which it brings) loaded at the first call into it instead of with the
// program. Its one caller here is GNOME's settings, which a session needs only on GNOME, and
// only once the mouse is there; loaded with the program, GIO and the six libraries it pulls in
// were mapped into every start for nothing. The bus clients use the D-Bus library instead
// (dbus_library.h). GLib is not linked either: it comes with GIO (the window's toolkit links
// it for itself).
//
// Each function below has the name and signature of the library's own (the compiler checks
// them against its header) and forwards to it, found by dlsym in the library's handle, so
// never to itself; a program that links GIO anyway (the tests) gets the same functions.
// A function of GIO or GObject used in this library and missing below fails the link: add it
// here.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void unavailable(const char* what) {
    // GIO comes in the same package as GLib, which the program cannot start without: this is
    // a broken installation.
    std::fprintf(stderr, "vel-tamsel: cannot load %s: %s\n", what, ::dlerror());
    std::abort();
}

void* gio() {
    static void* const handle = [] {
        void* const loaded = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (loaded == nullptr) {
            unavailable("libgio-2.0.so.0");
        }
        return loaded;
    }();
    return handle;
}

template <typename Function> Function resolve(const char* name) {
    // The handle's own scope (GIO and what it depends on, GObject among them): never the
    // definitions of this file.
    void* const symbol = ::dlsym(gio(), name);
    if (symbol == nullptr) {
        unavailable(name);
    }
    return reinterpret_cast<Function>(symbol);
}

} // namespace

#define VEL_GIO_FORWARD(result, name, parameters, arguments)                                       \
    extern "C" result name parameters {                                                            \
        static const auto real = resolve<decltype(&::name)>(#name);                                \
        return real arguments;                                                                     \
    }

// GObject
VEL_GIO_FORWARD(void, g_object_unref, (gpointer object), (object))
VEL_GIO_FORWARD(const gchar*, g_type_name, (GType type), (type))

// GNOME's settings
VEL_GIO_FORWARD(GSettingsBackend*, g_settings_backend_get_default, (void), ())
VEL_GIO_FORWARD(GSettingsSchemaSource*, g_settings_schema_source_get_default, (void), ())
VEL_GIO_FORWARD(GSettingsSchema*, g_settings_schema_source_lookup,
                (GSettingsSchemaSource * source, const gchar* schema_id, gboolean recursive),
                (source, schema_id, recursive))
VEL_GIO_FORWARD(gboolean, g_settings_schema_has_key, (GSettingsSchema * schema, const gchar* name),
                (schema, name))
VEL_GIO_FORWARD(void, g_settings_schema_unref, (GSettingsSchema * schema), (schema))
VEL_GIO_FORWARD(GSettings*, g_settings_new_full,
                (GSettingsSchema * schema, GSettingsBackend* backend, const gchar* path),
                (schema, backend, path))
VEL_GIO_FORWARD(gdouble, g_settings_get_double, (GSettings * settings, const gchar* key),
                (settings, key))
VEL_GIO_FORWARD(gboolean, g_settings_set_double,
                (GSettings * settings, const gchar* key, gdouble value), (settings, key, value))
VEL_GIO_FORWARD(void, g_settings_sync, (void), ())
