# Runs COMMAND (a list) and fails unless it ends with status STATUS and writes
# exactly one run-time error report of that number on stderr.
#   cmake -DCOMMAND=... -DSTATUS=... -P expect_failure.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "status ${status}, not ${STATUS}; stderr: ${err}")
endif()
if(NOT err MATCHES "^Runtime error ${STATUS} at \\$[0-9A-F]+\n$")
  message(FATAL_ERROR "stderr is not one report of run-time error ${STATUS}: '${err}'")
endif()
