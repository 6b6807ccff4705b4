# Warnings for the project's own targets; third-party headers come from system include paths.
set(LUDO_WARNING_FLAGS -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor -Wno-unused-parameter)
if(LUDO_WERROR)
  list(APPEND LUDO_WARNING_FLAGS -Werror)
endif()
