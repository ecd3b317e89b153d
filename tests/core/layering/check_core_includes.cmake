# Keeps the core's shape: run as `cmake -DCORE_DIR=<src/core> -P check_core_includes.cmake`.
# A layer of the core includes only its own layer and those below it, in the order of
# CORE_LAYERS; the driver is the composition root on top. The core includes no Qt and no
# system header but the C++ standard library's; the file seam alone may use the POSIX calls
# that locked, durable file replacement needs. Every violation is printed, then the count.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED CORE_DIR OR NOT IS_DIRECTORY "${CORE_DIR}")
  message(FATAL_ERROR "CORE_DIR must name the core's source folder (got '${CORE_DIR}')")
endif()

set(CORE_LAYERS settings appprofile macros device engine skin driver)
# Relative to CORE_DIR: the files that may include POSIX headers, and which ones.
set(POSIX_FILES settings/data_file.cpp settings/data_file_lock.cpp)
set(POSIX_HEADERS fcntl.h sys/file.h sys/stat.h unistd.h)

file(GLOB_RECURSE sources RELATIVE "${CORE_DIR}" "${CORE_DIR}/*.h" "${CORE_DIR}/*.cpp")
list(SORT sources)

set(violations 0)
macro(violation text)
  message("${source}: ${text}")
  math(EXPR violations "${violations} + 1")
endmacro()

foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" layer "${source}")
  list(FIND CORE_LAYERS "${layer}" rank)
  if(rank EQUAL -1 OR source STREQUAL layer)
    violation("is outside the core's layers (${CORE_LAYERS})")
    continue()
  endif()

  file(STRINGS "${CORE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      set(header "${CMAKE_MATCH_1}")
      if(NOT header MATCHES "^core/([^/]+)/[^/]+$")
        violation("includes \"${header}\": core headers are named core/<layer>/<file>")
        continue()
      endif()
      list(FIND CORE_LAYERS "${CMAKE_MATCH_1}" included_rank)
      if(included_rank EQUAL -1)
        violation("includes \"${header}\", which is in no layer of the core")
      elseif(included_rank GREATER rank)
        violation("includes \"${header}\": ${layer} is below ${CMAKE_MATCH_1}")
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "^Q")
        violation("includes <${header}>: the core has no Qt")
      elseif(header MATCHES "/|\\.h$")
        list(FIND POSIX_FILES "${source}" posix_file)
        list(FIND POSIX_HEADERS "${header}" posix_header)
        if(posix_file EQUAL -1 OR posix_header EQUAL -1)
          violation("includes <${header}>: the core uses only the C++ standard library")
        endif()
      endif()
    else()
      violation("has an include this check cannot read: ${line}")
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
message("core include rules: ${checked} files checked, ${violations} violations")
if(violations GREATER 0)
  message(FATAL_ERROR "the core's include rules are broken")
endif()
