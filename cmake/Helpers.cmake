# ludo_require_targets(<user> <targets...>): fails the configure step, naming what is missing, unless
# every target exists. Libraries that are linked by name (no "::" and no generator expression) are
# checked once the whole tree is read, since a folder may be read before the one it uses.
function(ludo_require_targets user)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "::" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${user} needs ${dep}, which was not found (see scripts/install_deps.sh)")
    endif()
    if(NOT dep MATCHES "::|^\\$<|^-")
      set_property(GLOBAL APPEND PROPERTY LUDO_REQUIRED_TARGETS "${user}|${dep}")
    endif()
  endforeach()
endfunction()

# Called once at the end of the top-level list: every library a target named exists.
function(ludo_check_required_targets)
  get_property(pairs GLOBAL PROPERTY LUDO_REQUIRED_TARGETS)
  foreach(pair IN LISTS pairs)
    string(REPLACE "|" ";" parts "${pair}")
    list(GET parts 0 user)
    list(GET parts 1 dep)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${user} needs the library ${dep}, which no folder of the build defines")
    endif()
  endforeach()
endfunction()

# ludo_library(NAME <target> [DEPS <targets...>] [SCHEMAS <fbs files...>] [SCHEMA_INCLUDES <folders...>]
#              [SOURCES <files...> | EXCLUDE <regexes...>])
# A static library made of every .cpp in the current folder (recursively), or of the SOURCES named,
# less those matching an EXCLUDE pattern, with the repository root and the generated folder on its
# include path. Every DEPS entry must be a target that exists: a missing one fails the configure step. SCHEMAS are compiled by flatc into
# ${LUDO_GENERATED_DIR}/<folder of the schema>/<name>_generated.h, so they are included as
# "<folder>/<name>_generated.h". SCHEMA_INCLUDES are other source folders whose schemas these include.
function(ludo_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;SCHEMAS;SCHEMA_INCLUDES;EXCLUDE;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${ARG_NAME} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${ARG_NAME} ${scope} ${PROJECT_SOURCE_DIR} ${LUDO_GENERATED_DIR})
  ludo_require_targets(${ARG_NAME} ${ARG_DEPS})
  target_link_libraries(${ARG_NAME} ${scope} ludo_thirdparty_headers Threads::Threads ${ARG_DEPS})
  if(sources)
    target_compile_options(${ARG_NAME} PRIVATE ${LUDO_WARNING_FLAGS})
  endif()
  if(ARG_SCHEMAS)
    ludo_flatbuffers(${ARG_NAME}_schemas SCHEMAS ${ARG_SCHEMAS} INCLUDES ${ARG_SCHEMA_INCLUDES})
    add_dependencies(${ARG_NAME} ${ARG_NAME}_schemas)
    # flatc names the header of an included schema without its folder.
    foreach(dir IN LISTS ARG_SCHEMA_INCLUDES)
      get_filename_component(abs ${dir} ABSOLUTE)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
      target_include_directories(${ARG_NAME} ${scope} ${LUDO_GENERATED_DIR}/${rel})
    endforeach()
  endif()
endfunction()

# ludo_flatbuffers(<target> SCHEMAS <fbs files...> [INCLUDES <folders...>]): compile schemas with
# flatc during the build; each one is rebuilt when any schema it may include changes.
function(ludo_flatbuffers target)
  cmake_parse_arguments(ARG "" "" "SCHEMAS;INCLUDES" ${ARGN})
  set(include_flags -I ${CMAKE_CURRENT_SOURCE_DIR})
  set(all_schemas)
  foreach(schema IN LISTS ARG_SCHEMAS)
    get_filename_component(abs ${schema} ABSOLUTE)
    list(APPEND all_schemas ${abs})
  endforeach()
  foreach(dir IN LISTS ARG_INCLUDES)
    get_filename_component(abs ${dir} ABSOLUTE)
    list(APPEND include_flags -I ${abs})
    file(GLOB included CONFIGURE_DEPENDS ${abs}/*.fbs)
    list(APPEND all_schemas ${included})
  endforeach()
  set(outputs)
  foreach(schema IN LISTS ARG_SCHEMAS)
    get_filename_component(abs ${schema} ABSOLUTE)
    get_filename_component(stem ${abs} NAME_WE)
    get_filename_component(dir ${abs} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    set(out ${LUDO_GENERATED_DIR}/${rel}/${stem}_generated.h)
    add_custom_command(OUTPUT ${out}
      COMMAND ${FLATC} --cpp --scoped-enums ${include_flags} -o ${LUDO_GENERATED_DIR}/${rel} ${abs}
      DEPENDS ${all_schemas}
      COMMENT "flatc ${rel}/${stem}.fbs"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} DEPENDS ${outputs})
endfunction()

# ludo_gtest(NAME <exe> DEPS <targets...> [SOURCES <files...>] [TIMEOUT <s>] [ENGINE_LOG])
# One test program of every .cpp in the current folder (or of SOURCES), its cases registered with
# CTest one by one. Its main keeps each test's log lines and shows them only when the test fails;
# ENGINE_LOG, for programs that link the engine, routes the engine's device log there too. Every
# test program is listed in <build>/test_programs.txt (scripts/test.sh runs each once, shuffled).
function(ludo_gtest)
  cmake_parse_arguments(ARG "ENGINE_LOG" "NAME;TIMEOUT" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(ARG_ENGINE_LOG)
    set(test_main ludo_test_main_engine)
  else()
    set(test_main ludo_test_main)
  endif()
  add_executable(${ARG_NAME} ${sources})
  ludo_require_targets(${ARG_NAME} ${ARG_DEPS})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} ${test_main} GTest::gtest GTest::gmock)
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${LUDO_GENERATED_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${ARG_NAME} PRIVATE ${LUDO_WARNING_FLAGS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  include(GoogleTest)
  # Each case is labelled with its program, so that a run can pick the cases of some programs.
  gtest_discover_tests(${ARG_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${ARG_NAME}
    DISCOVERY_TIMEOUT 60)
  set_property(GLOBAL APPEND PROPERTY LUDO_TEST_PROGRAMS "${ARG_NAME}|${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# Writes <build>/test_programs.txt: one line per test program, its working folder, a tab, its path.
function(ludo_write_test_program_list)
  get_property(programs GLOBAL PROPERTY LUDO_TEST_PROGRAMS)
  set(content "")
  foreach(entry IN LISTS programs)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 dir)
    string(APPEND content "${dir}\t$<TARGET_FILE:${name}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test_programs.txt CONTENT "${content}")
endfunction()
