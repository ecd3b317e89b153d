/*
 * Answers each method call that reaches the focus report object or any path around it:
 * focusReportReply() sorts the call by interface, path and member and returns either a reply or a
 * D-Bus error to send back. Introspect is answered at every path, so a bus browser can walk from
 * "/" down to the object; any other call away from the object is refused. At the object,
 * Properties calls see an empty property set. A well-formed ProgramFocused call with one string
 * stores that string in program and gets an empty return. An empty BusMessage comes back when the
 * library could not build the reply.
 */
#include "platform/linux/focus_report_object.h"

#include "platform/linux/dbus_library.h"
#include "platform/linux/session_bus_focus_receiver.h"

#include <string_view>

namespace vel::platform {

namespace {

constexpr std::string_view kIntrospectable = "org.freedesktop.DBus.Introspectable";
constexpr std::string_view kProperties = "org.freedesktop.DBus.Properties";

// Every introspection reply starts with this header and ends with "</node>"; only the object's own
// path gets kObjectInterfaces in between.
constexpr char kIntrospectionStart[] =
    "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
    "                      \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
    "<node>\n";
// The report object: its interface and the standard ones served with it.
constexpr char kObjectInterfaces[] =
    "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
    "    <method name=\"Get\">\n"
    "      <arg type=\"s\" name=\"interface_name\" direction=\"in\"/>\n"
    "      <arg type=\"s\" name=\"property_name\" direction=\"in\"/>\n"
    "      <arg type=\"v\" name=\"value\" direction=\"out\"/>\n"
    "    </method>\n"
    "    <method name=\"GetAll\">\n"
    "      <arg type=\"s\" name=\"interface_name\" direction=\"in\"/>\n"
    "      <arg type=\"a{sv}\" name=\"properties\" direction=\"out\"/>\n"
    "    </method>\n"
    "    <method name=\"Set\">\n"
    "      <arg type=\"s\" name=\"interface_name\" direction=\"in\"/>\n"
    "      <arg type=\"s\" name=\"property_name\" direction=\"in\"/>\n"
    "      <arg type=\"v\" name=\"value\" direction=\"in\"/>\n"
    "    </method>\n"
    "    <signal name=\"PropertiesChanged\">\n"
    "      <arg type=\"s\" name=\"interface_name\"/>\n"
    "      <arg type=\"a{sv}\" name=\"changed_properties\"/>\n"
    "      <arg type=\"as\" name=\"invalidated_properties\"/>\n"
    "    </signal>\n"
    "  </interface>\n"
    "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
    "    <method name=\"Introspect\">\n"
    "      <arg type=\"s\" name=\"xml_data\" direction=\"out\"/>\n"
    "    </method>\n"
    "  </interface>\n"
    "  <interface name=\"org.freedesktop.DBus.Peer\">\n"
    "    <method name=\"Ping\"/>\n"
    "    <method name=\"GetMachineId\">\n"
    "      <arg type=\"s\" name=\"machine_uuid\" direction=\"out\"/>\n"
    "    </method>\n"
    "  </interface>\n"
    "  <interface name=\"org.vel_tamsel.FocusReports\">\n"
    "    <method name=\"ProgramFocused\">\n"
    "      <arg type=\"s\" name=\"program\" direction=\"in\">\n"
    "      </arg>\n"
    "    </method>\n"
    "  </interface>\n";

// The introspection of path: the object itself, the next step towards it, or nothing.
std::string introspectionOf(std::string_view path) {
    std::string xml = kIntrospectionStart;
    const std::string_view object = kFocusObjectPath;
    if (path == object) {
        xml += kObjectInterfaces;
    } else if (path == "/" || (object.starts_with(path) && object[path.size()] == '/')) {
        // Skips the ancestor and its slash, then keeps only the next segment: for an object at a
        // hypothetical /a/b/c, the path /a yields node b and "/" yields a.
        std::string_view below = object.substr(path == "/" ? 1 : path.size() + 1);
        below = below.substr(0, below.find('/'));
        xml += "  <node name=\"" + std::string(below) + "\"/>\n";
    }
    // Any other path gets an empty node, which is still a well-formed reply.
    return xml + "</node>\n";
}

// name is a D-Bus error name such as DBUS_ERROR_INVALID_ARGS, and text is its human-readable
// message.
BusMessage error(const DbusLibrary& library, DBusMessage* call, const char* name,
                 const std::string& text) {
    return {library, library.dbus_message_new_error(call, name, text.c_str())};
}

BusMessage stringReply(const DbusLibrary& library, DBusMessage* call, const std::string& text) {
    // A null reply is returned as it is; appending takes the address of the char pointer, and a
    // failure there drops the reply.
    BusMessage reply(library, library.dbus_message_new_method_return(call));
    const char* value = text.c_str();
    if (reply && library.dbus_message_append_args(reply.get(), DBUS_TYPE_STRING, &value,
                                                  DBUS_TYPE_INVALID) == FALSE) {
        return {};
    }
    return reply;
}

// The first string argument of the call; "" without one.
std::string firstString(const DbusLibrary& library, DBusMessage* call) {
    DBusMessageIter arguments;
    // Stays "" when the call has no arguments (iter_init gives FALSE) or the first is not a
    // string; the value is then copied into the returned std::string.
    const char* value = "";
    if (library.dbus_message_iter_init(call, &arguments) != FALSE &&
        library.dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_STRING) {
        library.dbus_message_iter_get_basic(&arguments, &value);
    }
    return value;
}

// The properties interface of an object that has none.
BusMessage propertiesReply(const DbusLibrary& library, DBusMessage* call, std::string_view method) {
    const std::string interface = firstString(library, call);
    // GetAll on the report interface gets an empty a{sv}; GetAll with the wrong signature falls
    // through to the unknown-method error below.
    if (method == "GetAll" && library.dbus_message_has_signature(call, "s") != FALSE) {
        if (interface != kFocusInterface) {
            return error(library, call, DBUS_ERROR_INVALID_ARGS,
                         "No such interface “" + interface + "”");
        }
        BusMessage reply(library, library.dbus_message_new_method_return(call));
        DBusMessageIter arguments;
        DBusMessageIter properties;
        library.dbus_message_iter_init_append(reply.get(), &arguments);
        // Opening and closing an array container with no entries writes an empty dictionary into
        // the reply; any failure drops the reply.
        if (!reply ||
            library.dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}",
                                                     &properties) == FALSE ||
            library.dbus_message_iter_close_container(&arguments, &properties) == FALSE) {
            return {};
        }
        return reply;
    }
    // Get and Set are recognised only with their exact signatures. The interface is checked before
    // the property, and since the object has no properties, both end in INVALID_ARGS.
    if ((method == "Get" && library.dbus_message_has_signature(call, "ss") != FALSE) ||
        (method == "Set" && library.dbus_message_has_signature(call, "ssv") != FALSE)) {
        DBusMessageIter arguments;
        const char* property = "";
        // The signature check above guarantees a second string argument, the property name.
        library.dbus_message_iter_init(call, &arguments);
        library.dbus_message_iter_next(&arguments);
        library.dbus_message_iter_get_basic(&arguments, &property);
        return error(library, call, DBUS_ERROR_INVALID_ARGS,
                     interface != kFocusInterface
                         ? "No such interface “" + interface + "”"
                         : "No such property “" + std::string(property) + "”");
    }
    // Also reached by GetAll, Get or Set with the wrong signature.
    return error(library, call, DBUS_ERROR_UNKNOWN_METHOD,
                 "No such method “" + std::string(method) + "”");
}

} // namespace

// program is assigned only for a well-formed ProgramFocused call and left untouched on every other
// path, so a value in it marks a report.
BusMessage focusReportReply(const DbusLibrary& library, DBusMessage* call,
                            std::optional<std::string>& program) {
    const char* const pathName = library.dbus_message_get_path(call);
    const char* const interfaceName = library.dbus_message_get_interface(call);
    const char* const methodName = library.dbus_message_get_member(call);
    // A missing path, interface or member reads as empty; an empty member then matches no method
    // and ends in an error.
    const std::string_view path = pathName != nullptr ? pathName : "";
    const std::string_view interface = interfaceName != nullptr ? interfaceName : "";
    const std::string_view method = methodName != nullptr ? methodName : "";
    // Checked before the path, so Introspect at any path gets an answer instead of an error;
    // introspectionOf fills in only the object and its ancestors.
    if (interface == kIntrospectable && method == "Introspect") {
        return stringReply(library, call, introspectionOf(path));
    }
    // From here on only the object's own path is served.
    if (path != kFocusObjectPath) {
        return error(library, call, DBUS_ERROR_UNKNOWN_METHOD,
                     "Object does not exist at path “" + std::string(path) + "”");
    }
    if (interface == kProperties) {
        return propertiesReply(library, call, method);
    }
    // A call without an interface names the report method by its name alone.
    if (!interface.empty() && interface != kFocusInterface) {
        return error(library, call, DBUS_ERROR_UNKNOWN_METHOD,
                     "No such interface “" + std::string(interface) + "” on object at path " +
                         kFocusObjectPath);
    }
    if (method != "ProgramFocused") {
        return error(library, call, DBUS_ERROR_UNKNOWN_METHOD,
                     "No such method “" + std::string(method) + "”");
    }
    // The signature must be exactly one string; a call with "si", for example, gets INVALID_ARGS
    // quoting "(si)".
    if (library.dbus_message_has_signature(call, "s") == FALSE) {
        return error(library, call, DBUS_ERROR_INVALID_ARGS,
                     std::string("Type of message, “(") + library.dbus_message_get_signature(call) +
                         ")”, does not match expected type “(s)”");
    }
    // Assigned only after every check has passed, so a refused call never changes program; the
    // empty method return acknowledges the report.
    program = firstString(library, call);
    return {library, library.dbus_message_new_method_return(call)};
}

} // namespace vel::platform
