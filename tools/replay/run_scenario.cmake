# run_scenario.cmake: runs one scenario script for ctest: a fresh, empty drive C: each time, the
# clock fixed at 1000000, snapshots written to OUT and compared with the goldens in GOLDEN.
# Called as cmake -DREPLAY=... -DSCRIPT=... -DGOLDEN=... -DOUT=... -DDRIVE=... -P run_scenario.cmake.
foreach(name REPLAY SCRIPT GOLDEN OUT DRIVE)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "run_scenario.cmake needs -D${name}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${DRIVE})
file(MAKE_DIRECTORY ${DRIVE} ${OUT})
execute_process(
  COMMAND ${REPLAY} --drive-c ${DRIVE} --time 1000000 --out ${OUT} --golden ${GOLDEN} ${SCRIPT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "brenvale-replay ended with status ${status} on ${SCRIPT}")
endif()
