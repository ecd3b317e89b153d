#include "platform/linux/on_demand_library.h"

#include <dlfcn.h>

namespace vel::platform {

namespace {
// glibc keeps the loader's last error per thread, so these calls do not race.
std::string lastLoaderError() {
    const char* text = ::dlerror(); // NOLINT(concurrency-mt-unsafe)
    return text != nullptr ? text : "unknown error";
}
} // namespace

void* openLibrary(const char* fileName, std::string& error) {
    // RTLD_NOW: a library that cannot resolve its own needs fails here, where it is reported,
    // not at some later call. A library the process has already (the toolkit's Xlib and XCB in
    // the window) is the same instance, with the same global state.
    void* const library = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = std::string("cannot load ") + fileName + " (" + lastLoaderError() + ")";
    }
    return library;
}

void* libraryFunction(void* library, const char* fileName, const char* name, std::string& error) {
    ::dlerror(); // NOLINT(concurrency-mt-unsafe): clears this thread's last error
    void* const address = ::dlsym(library, name);
    if (address == nullptr) {
        error = std::string("cannot load ") + fileName + ": it has no " + name + " (" +
                lastLoaderError() + ")";
    }
    return address;
}

void closeLibrary(void* library) {
    ::dlclose(library);
}

} // namespace vel::platform
