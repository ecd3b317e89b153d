// The D-Bus client library (libdbus-1), loaded at its first use instead of linked: the bus
// clients here (the focus receiver, RealtimeKit, the KWin script, KDE's pointer speed) are
// needed only in some sessions, and the command-line tool's reading commands never use them,
// so a program that does not talk to a bus maps no D-Bus library. The window has it mapped
// already (its toolkit's D-Bus module links it), and the load finds that copy.
//
// Each member has the name and type of the library's function (the compiler checks them
// against its header) and points to it. Nothing here is linked against the library: a call
// made past this table fails the link of the command-line tool.
#pragma once

#include <dbus/dbus.h>

#include <memory>
#include <string>

namespace vel::platform {

// The library's functions used here; one that is missing fails the load.
#define VEL_DBUS_FUNCTIONS(X)                                                                      \
    X(dbus_address_escape_value)                                                                   \
    X(dbus_bus_register)                                                                           \
    X(dbus_bus_request_name)                                                                       \
    X(dbus_connection_close)                                                                       \
    X(dbus_connection_dispatch)                                                                    \
    X(dbus_connection_flush)                                                                       \
    X(dbus_connection_open_private)                                                                \
    X(dbus_connection_send)                                                                        \
    X(dbus_connection_send_with_reply_and_block)                                                   \
    X(dbus_connection_set_change_sigpipe)                                                          \
    X(dbus_connection_set_exit_on_disconnect)                                                      \
    X(dbus_connection_set_timeout_functions)                                                       \
    X(dbus_connection_set_watch_functions)                                                         \
    X(dbus_connection_try_register_fallback)                                                       \
    X(dbus_connection_unref)                                                                       \
    X(dbus_connection_unregister_object_path)                                                      \
    X(dbus_error_free)                                                                             \
    X(dbus_error_init)                                                                             \
    X(dbus_error_is_set)                                                                           \
    X(dbus_free)                                                                                   \
    X(dbus_message_append_args)                                                                    \
    X(dbus_message_get_interface)                                                                  \
    X(dbus_message_get_member)                                                                     \
    X(dbus_message_get_path)                                                                       \
    X(dbus_message_get_signature)                                                                  \
    X(dbus_message_get_type)                                                                       \
    X(dbus_message_has_signature)                                                                  \
    X(dbus_message_iter_append_basic)                                                              \
    X(dbus_message_iter_close_container)                                                           \
    X(dbus_message_iter_get_arg_type)                                                              \
    X(dbus_message_iter_get_basic)                                                                 \
    X(dbus_message_iter_init)                                                                      \
    X(dbus_message_iter_init_append)                                                               \
    X(dbus_message_iter_next)                                                                      \
    X(dbus_message_iter_open_container)                                                            \
    X(dbus_message_iter_recurse)                                                                   \
    X(dbus_message_new_error)                                                                      \
    X(dbus_message_new_method_call)                                                                \
    X(dbus_message_new_method_return)                                                              \
    X(dbus_message_new_signal)                                                                     \
    X(dbus_message_set_auto_start)                                                                 \
    X(dbus_message_unref)                                                                          \
    X(dbus_threads_init_default)                                                                   \
    X(dbus_timeout_get_enabled)                                                                    \
    X(dbus_timeout_get_interval)                                                                   \
    X(dbus_timeout_handle)                                                                         \
    X(dbus_validate_path)                                                                          \
    X(dbus_watch_get_enabled)                                                                      \
    X(dbus_watch_get_flags)                                                                        \
    X(dbus_watch_get_unix_fd)                                                                      \
    X(dbus_watch_handle)

class DbusLibrary {
public:
    // The process's copy, loaded at the first call; null, with the reason in error, when the
    // library cannot be loaded (every bus client then says there is no bus).
    static const DbusLibrary* get(std::string& error);
    // The library of that file name; null with the reason in error when it is missing or
    // lacks a function.
    static std::unique_ptr<DbusLibrary> load(const char* soname, std::string& error);

// NOLINTNEXTLINE(bugprone-macro-parentheses): a declaration, not an expression
#define VEL_DBUS_MEMBER(name) decltype(&::name) name = nullptr;
    VEL_DBUS_FUNCTIONS(VEL_DBUS_MEMBER)
#undef VEL_DBUS_MEMBER
};

} // namespace vel::platform
