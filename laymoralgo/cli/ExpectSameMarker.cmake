# Runs laymor-nest twice with the same file, seed and round limit: both runs must end
# well, name the method that made the marker, and write the same placements.
#   cmake -DPROGRAM=... -DINPUT=file.json -DWORK=dir -P ExpectSameMarker.cmake
foreach(run a b)
  execute_process(COMMAND ${PROGRAM} ${INPUT} --rounds 12 --seed 7 --json ${WORK}/same_${run}.json
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "laymor-nest ended with ${rc}:\n${out}${err}")
  endif()
  if(NOT out MATCHES "pieces [0-9]+ of [0-9]+ .* by (matching|rectangles|irregular|rectangles with irregular|run by time|staged search|three-slot search|strip shrinking)")
    message(FATAL_ERROR "laymor-nest does not say which method made a whole marker:\n${out}")
  endif()
endforeach()
file(READ ${WORK}/same_a.json a)
file(READ ${WORK}/same_b.json b)
if(NOT a STREQUAL b)
  message(FATAL_ERROR "the same seed and rounds gave two markers")
endif()
message(STATUS "${out}")
