# Writes the shipped settings into the program folder unless a settings file is already there.
if(EXISTS "${TARGET}")
  return()
endif()
execute_process(COMMAND "${TOOL}" settings encode "${SOURCE}" "${TARGET}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not write ${TARGET}")
endif()
