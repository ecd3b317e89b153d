#include "platform/linux/errno_text.h"

#include <cstring>

namespace vel {

std::string errnoText(int error) {
    const char* name = ::strerrorname_np(error);
    std::string text = name != nullptr ? name : ("errno " + std::to_string(error));
    char buffer[128] = {};
    // The GNU strerror_r returns the message, which may or may not live in buffer.
    const char* message = ::strerror_r(error, buffer, sizeof buffer);
    if (message != nullptr && *message != '\0') {
        text += " (";
        text += message;
        text += ")";
    }
    return text;
}

} // namespace vel
