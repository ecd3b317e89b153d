// Opening a shared library at the first use of one of its functions instead of with the
// program. The command-line tool's reading commands and the window with the simulated mouse
// never open the mouse, inject pointer moves or follow the focused window; linked with the
// program, the libraries behind those ports (udev, Xlib, XTest, XCB and theirs) were loaded
// and relocated at every start for nothing.
//
// Each library has a table of typed function pointers (udev_library.h, xlib_library.h,
// xtest_library.h, xcb_library.h), filled once by dlsym on the library's own handle; a caller
// that gets no table reports why and goes on without the port, as it does when the device or
// the display is not there.
#pragma once

#include <string>

namespace vel::platform {

// Opens fileName (a soname such as "libudev.so.1") for the rest of the process, its symbols
// local to it. Null when it cannot be loaded, with the reason in error.
void* openLibrary(const char* fileName, std::string& error);

// The address of function name in a library opened by openLibrary; null when it has none,
// with the reason in error.
void* libraryFunction(void* library, const char* fileName, const char* name, std::string& error);

// Closes a library whose table could not be filled (nothing points into it yet).
void closeLibrary(void* library);

// Fills slot with the address of name, typed as the slot; false (the reason in error) when
// the library has no such function.
template <typename Function>
bool resolveFunction(void* library, const char* fileName, const char* name, Function& slot,
                     std::string& error) {
    void* const address = libraryFunction(library, fileName, name, error);
    // The address comes from the library that declares the function with this very type.
    slot =
        reinterpret_cast<Function>(address); // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    return address != nullptr;
}

} // namespace vel::platform

// The table's members are named after the library's functions and typed from its header, so
// the compiler checks every call against the library's own declaration:
//   struct UdevLibrary { VEL_LIBRARY_FUNCTIONS(VEL_UDEV_FUNCTIONS) };
// The member's name is the function's: it cannot be parenthesised.
#define VEL_LIBRARY_MEMBER(name)                                                                   \
    decltype(&::name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
#define VEL_LIBRARY_FUNCTIONS(list) list(VEL_LIBRARY_MEMBER)
// && each function found, for the loader's condition.
#define VEL_LIBRARY_RESOLVE(name)                                                                  \
    &&::vel::platform::resolveFunction(library, fileName, #name, table.name, error)

// The loader of a table: opens fileName, finds every function of list, or closes it again.
#define VEL_LIBRARY_LOADER(Table, list)                                                            \
    std::optional<Table> load##Table(const char* fileName, std::string& error) {                   \
        void* const library = ::vel::platform::openLibrary(fileName, error);                       \
        if (library == nullptr) {                                                                  \
            return std::nullopt;                                                                   \
        }                                                                                          \
        Table table;                                                                               \
        if (true list(VEL_LIBRARY_RESOLVE)) {                                                      \
            return table;                                                                          \
        }                                                                                          \
        ::vel::platform::closeLibrary(library);                                                    \
        return std::nullopt;                                                                       \
    }

// The process's table, the library opened at the first call from any thread.
#define VEL_LIBRARY_INSTANCE(Table, accessor, soname)                                              \
    const Table* accessor(std::string& error) {                                                    \
        static std::string loadError;                                                              \
        static const std::optional<Table> table = load##Table(soname, loadError);                  \
        if (!table) {                                                                              \
            error = loadError;                                                                     \
            return nullptr;                                                                        \
        }                                                                                          \
        return &*table;                                                                            \
    }
