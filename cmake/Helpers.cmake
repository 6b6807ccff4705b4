# ludo_library(NAME <target> [DEPS <targets...>] [SCHEMAS <fbs files...>])
# A static library made of every .cpp in the current folder (recursively), with the repository root
# and the generated folder on its include path. SCHEMAS are compiled by flatc into
# ${LUDO_GENERATED_DIR}/<folder>/<name>_generated.h, so they are included as "<folder>/<name>_generated.h".
function(ludo_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;SCHEMAS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(ARG_SCHEMAS)
    ludo_flatbuffers(${ARG_NAME}_schemas ${ARG_SCHEMAS})
  endif()
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${ARG_NAME} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${ARG_NAME} ${scope} ${PROJECT_SOURCE_DIR} ${LUDO_GENERATED_DIR})
  target_link_libraries(${ARG_NAME} ${scope} ludo_thirdparty_headers Threads::Threads ${ARG_DEPS})
  if(sources)
    target_compile_options(${ARG_NAME} PRIVATE ${LUDO_WARNING_FLAGS})
  endif()
  if(ARG_SCHEMAS)
    add_dependencies(${ARG_NAME} ${ARG_NAME}_schemas)
  endif()
endfunction()

# ludo_flatbuffers(<target> <fbs files...>): compile schemas with flatc during the build.
function(ludo_flatbuffers target)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(outdir ${LUDO_GENERATED_DIR}/${rel})
  set(outputs)
  foreach(schema IN LISTS ARGN)
    get_filename_component(abs ${schema} ABSOLUTE)
    get_filename_component(stem ${schema} NAME_WE)
    set(out ${outdir}/${stem}_generated.h)
    add_custom_command(OUTPUT ${out}
      COMMAND ${FLATC} --cpp --gen-object-api=false --scoped-enums -o ${outdir} -I ${CMAKE_CURRENT_SOURCE_DIR} ${abs}
      DEPENDS ${abs} ${ARGN}
      COMMENT "flatc ${rel}/${stem}.fbs"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${target} DEPENDS ${outputs})
endfunction()

# ludo_gtest(NAME <exe> DEPS <targets...>): one test program of every .cpp in the current folder,
# its cases registered with CTest one by one.
function(ludo_gtest)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${LUDO_GENERATED_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${ARG_NAME} PRIVATE ${LUDO_WARNING_FLAGS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  include(GoogleTest)
  gtest_discover_tests(${ARG_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()
