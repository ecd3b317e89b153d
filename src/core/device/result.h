// The outcome of a call at a port: a value, or an error with the context a person needs to
// see what failed ("set feature 0x07: EPIPE"). Nothing crosses a module border as an exception.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vel {

enum class ErrorKind {
    Failed,       // the call failed; see the text
    Woken,        // a blocked read was woken for shutdown
    Disconnected, // the device is gone
};

struct Error {
    ErrorKind kind = ErrorKind::Failed;
    std::string text;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const noexcept { return m_state.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    // Only valid when ok().
    T& value() { return std::get<0>(m_state); }
    const T& value() const { return std::get<0>(m_state); }
    // Only valid when !ok().
    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_ok(false) {}

    bool ok() const noexcept { return m_ok; }
    explicit operator bool() const noexcept { return m_ok; }
    const Error& error() const { return m_error; }

private:
    Error m_error;
    bool m_ok = true;
};

inline Error makeError(ErrorKind kind, std::string text) {
    return Error{kind, std::move(text)};
}
inline Error makeError(std::string text) {
    return Error{ErrorKind::Failed, std::move(text)};
}

} // namespace vel
