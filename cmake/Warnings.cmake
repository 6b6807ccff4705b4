# Warnings for the project's own targets; third-party headers come from system include paths.
# -Wrestrict is off: GCC 12 reports false overlaps inside libstdc++'s string concatenation at -O2.
set(LUDO_WARNING_FLAGS -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND LUDO_WARNING_FLAGS -Wno-restrict)
endif()
if(LUDO_WERROR)
  list(APPEND LUDO_WARNING_FLAGS -Werror)
endif()
