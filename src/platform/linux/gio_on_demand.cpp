// GIO (and GObject, which it brings) loaded at the first call into it instead of with the
// program. Its callers here are the session and system bus clients and GNOME's settings, which
// a session needs only on some desktops, or only once the mouse is there; loaded with the
// program, GIO and the six libraries it pulls in were mapped into every start for nothing.
// GLib itself is linked as usual: the toolkit needs it from the first instruction.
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

#include <cstdarg>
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

// The buses
VEL_GIO_FORWARD(GDBusConnection*, g_bus_get_sync,
                (GBusType bus_type, GCancellable* cancellable, GError** error),
                (bus_type, cancellable, error))
VEL_GIO_FORWARD(gchar*, g_dbus_address_get_for_bus_sync,
                (GBusType bus_type, GCancellable* cancellable, GError** error),
                (bus_type, cancellable, error))
VEL_GIO_FORWARD(GDBusConnection*, g_dbus_connection_new_for_address_sync,
                (const gchar* address, GDBusConnectionFlags flags, GDBusAuthObserver* observer,
                 GCancellable* cancellable, GError** error),
                (address, flags, observer, cancellable, error))
VEL_GIO_FORWARD(GVariant*, g_dbus_connection_call_sync,
                (GDBusConnection * connection, const gchar* bus_name, const gchar* object_path,
                 const gchar* interface_name, const gchar* method_name, GVariant* parameters,
                 const GVariantType* reply_type, GDBusCallFlags flags, gint timeout_msec,
                 GCancellable* cancellable, GError** error),
                (connection, bus_name, object_path, interface_name, method_name, parameters,
                 reply_type, flags, timeout_msec, cancellable, error))
VEL_GIO_FORWARD(gboolean, g_dbus_connection_close_sync,
                (GDBusConnection * connection, GCancellable* cancellable, GError** error),
                (connection, cancellable, error))
VEL_GIO_FORWARD(gboolean, g_dbus_connection_flush_sync,
                (GDBusConnection * connection, GCancellable* cancellable, GError** error),
                (connection, cancellable, error))
VEL_GIO_FORWARD(gboolean, g_dbus_connection_emit_signal,
                (GDBusConnection * connection, const gchar* destination_bus_name,
                 const gchar* object_path, const gchar* interface_name, const gchar* signal_name,
                 GVariant* parameters, GError** error),
                (connection, destination_bus_name, object_path, interface_name, signal_name,
                 parameters, error))
VEL_GIO_FORWARD(guint, g_dbus_connection_register_object,
                (GDBusConnection * connection, const gchar* object_path,
                 GDBusInterfaceInfo* interface_info, const GDBusInterfaceVTable* vtable,
                 gpointer user_data, GDestroyNotify user_data_free_func, GError** error),
                (connection, object_path, interface_info, vtable, user_data, user_data_free_func,
                 error))
VEL_GIO_FORWARD(gboolean, g_dbus_connection_unregister_object,
                (GDBusConnection * connection, guint registration_id),
                (connection, registration_id))
VEL_GIO_FORWARD(GQuark, g_dbus_error_quark, (void), ())
VEL_GIO_FORWARD(void, g_dbus_method_invocation_return_value,
                (GDBusMethodInvocation * invocation, GVariant* parameters),
                (invocation, parameters))
VEL_GIO_FORWARD(GDBusNodeInfo*, g_dbus_node_info_new_for_xml,
                (const gchar* xml_data, GError** error), (xml_data, error))
VEL_GIO_FORWARD(void, g_dbus_node_info_unref, (GDBusNodeInfo * info), (info))

// The variadic one forwards to the library's va_list form.
extern "C" void g_dbus_method_invocation_return_error(GDBusMethodInvocation* invocation,
                                                      GQuark domain, gint code, const gchar* format,
                                                      ...) {
    static const auto real = resolve<decltype(&::g_dbus_method_invocation_return_error_valist)>(
        "g_dbus_method_invocation_return_error_valist");
    va_list arguments;
    va_start(arguments, format);
    real(invocation, domain, code, format, arguments);
    va_end(arguments);
}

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
