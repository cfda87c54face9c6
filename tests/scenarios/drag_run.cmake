# Plays one drag scenario on the touch test place and checks what it left: the dumps the script
# wrote and the saved store, read by drag_check.py. The touch place (drag_place.json: the table,
# shelf, hook, water, recipe and floor band of the test catalogue's touch entries) is packed over
# place 6 of a private copy of the test content, so that it shares no place with other tests.
#   cmake -DGAME=<zorvotown> -DBUNDLE=<zorvo-bundle> -DASSETS=<test assets>
#         -DATLASES=<the test set's atlas lists> -DWORK=<scratch dir>
#         -DNAME=<scenario> -DSCRIPT=<script> -DPLACE=<drag_place.json> -DCHECK=<drag_check.py>
#         -DPYTHON=<python3> -P drag_run.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{ALSOFT_DRIVERS} null)

set(assets ${WORK}/assets)
file(COPY ${ASSETS}/ DESTINATION ${assets})
execute_process(COMMAND ${BUNDLE} pack --name prefabs/map/map6 --out ${assets}/prefabs/map/map6
                        --template ${PLACE} --dep assets/sprite/testtouch --dep assets/sprite/testplace
                        --dep assets/sprite/testitems --sprites ${ATLASES}/testtouch.atlas
                        --sprites ${ATLASES}/testplace.atlas --sprites ${ATLASES}/testitems.atlas
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: the touch place could not be packed (${rc}):\n${out}\n${err}")
endif()
file(GLOB_RECURSE bundles LIST_DIRECTORIES false ${assets}/*)
list(FILTER bundles EXCLUDE REGEX "/manifest$|/Audio/|\\.(mp4|wav|ogg)$")
execute_process(COMMAND ${BUNDLE} manifest --out ${assets}/manifest ${bundles}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: the manifest could not be written (${rc}):\n${out}\n${err}")
endif()

execute_process(COMMAND ${GAME} --headless --fixed-dt 0.0166667 --seed 1 --assets ${assets}
                        --store ${WORK}/store.db --place 6 --script ${SCRIPT}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: the run failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${GAME} --headless --assets ${assets} --store ${WORK}/store.db --dump-store
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/store.json ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: reading the store failed (${rc}):\n${err}")
endif()
execute_process(COMMAND ${PYTHON} ${CHECK} ${NAME} ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: ${out}${err}")
endif()
