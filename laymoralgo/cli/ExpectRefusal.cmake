# Runs laymor-nest on an instance it must refuse: the run has to end with exit code 1
# and its message has to match EXPECT.
#   cmake -DPROGRAM=... -DINPUT=file.json | -DITEMS=n -DEXPECT=regex -DWORK=dir -P ExpectRefusal.cmake
# ITEMS writes an instance of n unit squares (more items than the engine holds) to WORK.
if(ITEMS)
  set(INPUT ${WORK}/items_${ITEMS}.json)
  set(items "")
  math(EXPR last "${ITEMS} - 1")
  foreach(i RANGE ${last})
    string(APPEND items "{\"id\":${i},\"demand\":1,\"shape\":{\"data\":[[0,0],[0,1],[1,1],[1,0]]}},\n")
  endforeach()
  string(REGEX REPLACE ",\n$" "" items "${items}")
  file(WRITE ${INPUT} "{\"strip_height\":40,\"items\":[\n${items}]}\n")
endif()
# A long time limit: an instance that is not refused at once runs into the test's timeout.
execute_process(COMMAND ${PROGRAM} ${INPUT} --time 60 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "laymor-nest ended with ${rc}, not 1:\n${out}${err}")
endif()
if(NOT err MATCHES "${EXPECT}")
  message(FATAL_ERROR "laymor-nest's message does not match '${EXPECT}':\n${err}")
endif()
message(STATUS "refused: ${err}")
