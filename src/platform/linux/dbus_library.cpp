#include "platform/linux/dbus_library.h"

#include <dlfcn.h>

namespace vel::platform {

namespace {

constexpr const char* kLibrary = "libdbus-1.so.3";

} // namespace

std::unique_ptr<DbusLibrary> DbusLibrary::load(const char* soname, std::string& error) {
    // Never closed: connections and their callbacks may outlive any one user.
    void* const handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // The reason of the dlopen just failed.
        const char* why = ::dlerror(); // NOLINT(concurrency-mt-unsafe)
        error = std::string("cannot load ") + soname + ": " + (why != nullptr ? why : "not found");
        return nullptr;
    }
    auto library = std::make_unique<DbusLibrary>();
    bool complete = true;
#define VEL_DBUS_RESOLVE(name)                                                                     \
    library->name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                   \
    if (library->name == nullptr && complete) {                                                    \
        complete = false;                                                                          \
        error = std::string("cannot load ") + soname + ": it lacks " #name;                        \
    }
    VEL_DBUS_FUNCTIONS(VEL_DBUS_RESOLVE)
#undef VEL_DBUS_RESOLVE
    if (!complete) {
        ::dlclose(handle);
        return nullptr;
    }
    // The bus clients run on several threads (the workers ask RealtimeKit on their own).
    library->dbus_threads_init_default();
    // The library would otherwise set SIGPIPE to be ignored for the whole process at its first
    // connection, and the programs macros start would inherit that. Its own writes do not
    // raise the signal on Linux.
    library->dbus_connection_set_change_sigpipe(FALSE);
    return library;
}

const DbusLibrary* DbusLibrary::get(std::string& error) {
    static std::string loadError;
    static const std::unique_ptr<DbusLibrary> library = load(kLibrary, loadError);
    if (library == nullptr) {
        error = loadError;
    }
    return library.get();
}

} // namespace vel::platform
