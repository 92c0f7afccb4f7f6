# cmake -DEXPECTED=FILE -DOUTPUT=FILE [-DINPUT=FILE] [-DEMULATOR=A|B...] -P check_output.cmake -- COMMAND...
# Runs COMMAND (standard input from INPUT when given; under the emulator's
# command line EMULATOR, words separated by '|', when given), keeps its
# standard output in OUTPUT and fails unless the command succeeds and OUTPUT
# equals EXPECTED byte for byte. (The emulator comes as a setting: cmake would
# take an option such as qemu's -L after "--" for its own.)
string(REPLACE "|" ";" command "${EMULATOR}")
set(collect OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(collect)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(collect ON)
  endif()
endforeach()

set(input)
if(INPUT)
  set(input INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${command} ${input} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "'${command}' failed: ${result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE differ)
if(differ)
  file(READ ${OUTPUT} actual)
  message(FATAL_ERROR "output of '${command}' differs from ${EXPECTED}; it was:\n${actual}")
endif()
