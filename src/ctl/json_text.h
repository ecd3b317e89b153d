// JSON string literals for vel-tamsel-ctl's machine-readable output.
#pragma once

#include <string>
#include <string_view>

namespace vel {

// utf8 as a quoted JSON string: quotes, backslashes and control characters escaped.
std::string jsonString(std::string_view utf8);

} // namespace vel
