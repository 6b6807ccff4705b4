# Warnings for the project's own targets; third-party headers come from system include paths.
# -Wrestrict is off: GCC 12 reports false overlaps inside libstdc++'s string concatenation at -O2.
# -Wshadow=local is GCC's spelling; clang (the fuzz build) takes the same warning as -Wshadow-uncaptured-local.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(LUDO_WARNING_FLAGS -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor -Wno-unused-parameter -Wno-restrict)
else()
  set(LUDO_WARNING_FLAGS -Wall -Wextra -Wshadow-uncaptured-local -Wnon-virtual-dtor -Wno-unused-parameter)
endif()
if(LUDO_WERROR)
  list(APPEND LUDO_WARNING_FLAGS -Werror)
endif()
