# A place visited twice by the real executable: the first visit builds place 2 of the test content
# from its template and saves it on focus loss; the saved store then holds the place's archive; the
# second visit builds from that archive with every item where it was (index, id, position, layer,
# parent, attach type).
#   cmake -DGAME=<zorvotown> -DASSETS=<test assets> -DWORK=<scratch dir> -P VisitTwice.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(store ${WORK}/store.db)
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{ALSOFT_DRIVERS} null)

function(visit n)
  file(WRITE ${WORK}/visit${n}.txt "ready 60\ndump ${WORK}/visit${n}.json\nfocus-lost\nframes 2\nquit\n")
  execute_process(COMMAND ${GAME} --headless --fixed-dt 0.0166667 --seed 1 --assets ${ASSETS}
                          --store ${store} --place 2 --script ${WORK}/visit${n}.txt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "visit ${n} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

# The items of a dump as lines "index id x y layer parent attach", sorted.
function(read_items file outvar)
  file(READ ${file} text)
  string(JSON screen GET "${text}" screen)
  string(JSON loading GET "${text}" loading)
  if(NOT screen STREQUAL "SCENE_2" OR loading)
    message(FATAL_ERROR "${file}: the place is not open (${screen}, loading ${loading})")
  endif()
  string(JSON count LENGTH "${text}" items)
  set(lines "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      set(line "")
      foreach(f index id x y layer parent attachType)
        string(JSON v GET "${text}" items ${i} ${f})
        string(APPEND line "${v} ")
      endforeach()
      list(APPEND lines "${line}")
    endforeach()
  endif()
  list(SORT lines)
  set(${outvar} "${lines}" PARENT_SCOPE)
  set(${outvar}_count ${count} PARENT_SCOPE)
endfunction()

visit(1)
read_items(${WORK}/visit1.json first)
if(first_count LESS 5)
  message(FATAL_ERROR "the first visit built ${first_count} items from the template")
endif()
# Indices in the place's range, from its first index up.
if(NOT first MATCHES "^20000000 ")
  message(FATAL_ERROR "the first visit's indices do not start at 20000000: ${first}")
endif()

execute_process(COMMAND ${GAME} --dump-store --store ${store} --assets ${ASSETS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE stored ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--dump-store failed (${rc}): ${err}")
endif()
string(JSON archive ERROR_VARIABLE e GET "${stored}" map2)
if(e)
  message(FATAL_ERROR "the store holds no archive of place 2 after the first visit:\n${stored}")
endif()
string(JSON kind TYPE "${stored}" map2)
if(NOT kind STREQUAL "OBJECT" AND NOT kind STREQUAL "ARRAY")
  message(FATAL_ERROR "the archive of place 2 is not shown decompressed and parsed: ${kind}")
endif()

visit(2)
read_items(${WORK}/visit2.json second)
if(NOT first STREQUAL second)
  string(REPLACE ";" "\n" a "${first}")
  string(REPLACE ";" "\n" b "${second}")
  message(FATAL_ERROR "the second visit differs from the first:\nfirst:\n${a}\nsecond:\n${b}")
endif()
message(STATUS "place 2: ${first_count} items, the same on both visits")
