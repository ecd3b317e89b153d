// "EPIPE (Broken pipe)" for an errno value, for the context of a platform error.
#pragma once

#include <string>

namespace vel {

std::string errnoText(int error);

} // namespace vel
