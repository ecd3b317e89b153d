// The names of the fixed functions as the window shows them: the main page's skin texts of a
// language. vel-tamsel-ctl has no window, so it reads them itself.
#pragma once

#include "core/settings/function_names.h"

namespace vel {

struct AppState;
class Driver;

// Empty names where the language's main skin file cannot be read.
FunctionNames loadFunctionNames(const AppState& state, int language);
// The driver's names for the language in force, and its macro names, as the window has them.
void loadDisplayNames(Driver& driver);
// The same names for naming the buttons only: the group list is read, and of the group files
// only those of the macros named.
void loadButtonNames(Driver& driver);

} // namespace vel
