// One D-Bus message of libdbus-1 (loaded on demand, DbusLibrary), owned: released with its
// owner. The bus clients build their calls and read their replies with the library's own
// functions through library().
#pragma once

#include <utility>

struct DBusMessage;

namespace vel::platform {

class DbusLibrary;

class BusMessage {
public:
    BusMessage() = default;
    // Takes over the reference to message (null gives an empty message).
    BusMessage(const DbusLibrary& library, DBusMessage* message) noexcept
        : m_library(&library), m_message(message) {}
    ~BusMessage();
    BusMessage(BusMessage&& other) noexcept
        : m_library(other.m_library), m_message(std::exchange(other.m_message, nullptr)) {}
    BusMessage& operator=(BusMessage&& other) noexcept;
    BusMessage(const BusMessage&) = delete;
    BusMessage& operator=(const BusMessage&) = delete;

    // A method call; empty when the names are not valid (the library checks them).
    static BusMessage methodCall(const DbusLibrary& library, const char* destination,
                                 const char* path, const char* interface, const char* method);

    explicit operator bool() const noexcept { return m_message != nullptr; }
    DBusMessage* get() const noexcept { return m_message; }
    const DbusLibrary& library() const noexcept { return *m_library; }

private:
    const DbusLibrary* m_library = nullptr;
    DBusMessage* m_message = nullptr;
};

} // namespace vel::platform
