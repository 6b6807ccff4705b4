cmake_minimum_required(VERSION 3.25)
# cmake -DPROGRAM=<program> -DARGS="<arguments, space-separated>" -DSCRATCH=<folder> -P RunScreenShapes.cmake
# Runs the program in a fresh scratch folder that is also its writable folder, prints its lines about
# shapes and its autoplay's progress, and fails when the program does.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/writable")
separate_arguments(args UNIX_COMMAND "${ARGS}")
set(ENV{LUDO_WRITABLE_PATH} "${SCRATCH}/writable/")
execute_process(COMMAND "${PROGRAM}" ${args} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "(shape|autoplay): [^\n]*" lines "${out}\n${err}")
foreach(line IN LISTS lines)
  message("${line}")
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${ARGS} ended with ${result}")
endif()
