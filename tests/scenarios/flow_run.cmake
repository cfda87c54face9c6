# Plays one screen-flow scenario on the test content and checks what it left: the dumps the script
# wrote and the saved store, read by flow_check.py.
#   cmake -DGAME=<zorvotown> -DASSETS=<test assets> -DWORK=<scratch dir> -DNAME=<scenario>
#         -DSCRIPT=<script> -DCHECK=<flow_check.py> -DPYTHON=<python3> [-DPLACE=<n>] -P flow_run.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{ALSOFT_DRIVERS} null)
set(place_args "")
if(PLACE)
  set(place_args --place ${PLACE})
endif()
execute_process(COMMAND ${GAME} --headless --fixed-dt 0.0166667 --seed 1 --assets ${ASSETS}
                        --store ${WORK}/store.db ${place_args} --script ${SCRIPT}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: the run failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${GAME} --headless --assets ${ASSETS} --store ${WORK}/store.db --dump-store
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/store.json ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: reading the store failed (${rc}):\n${err}")
endif()
execute_process(COMMAND ${PYTHON} ${CHECK} ${NAME} ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: ${out}${err}")
endif()
