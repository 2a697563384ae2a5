# One short libFuzzer run, as a CTest test: cmake -DFUZZER=... -DCORPUS=...
# -DWORK=... -DDICTIONARY=... -DMAX_LEN=... -DRUNS=... -P run_short.cmake
# New inputs go to a fresh directory under WORK, never into the seed corpus,
# so every run starts from the same seeds. Fails on any crash, sanitizer
# report, leak or input slower than the timeout.
foreach(var FUZZER CORPUS WORK DICTIONARY MAX_LEN RUNS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_short.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/new" "${WORK}/artifacts")

execute_process(
  COMMAND "${FUZZER}"
    -seed=1
    -runs=${RUNS}
    -max_len=${MAX_LEN}
    -timeout=10
    -dict=${DICTIONARY}
    -artifact_prefix=${WORK}/artifacts/
    -print_final_stats=1
    "${WORK}/new" "${CORPUS}"
  RESULT_VARIABLE result)

if(NOT result EQUAL 0)
  file(GLOB artifacts "${WORK}/artifacts/*")
  message(FATAL_ERROR "fuzzer failed (${result}); reproducers: ${artifacts}")
endif()
