# Strict warnings for the project's own code; third-party headers come in as SYSTEM.
add_library(vel_warnings INTERFACE)
target_compile_options(vel_warnings INTERFACE -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow)
if(VEL_WERROR)
  target_compile_options(vel_warnings INTERFACE -Werror)
endif()
