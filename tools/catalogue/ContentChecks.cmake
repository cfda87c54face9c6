# The consistency checks of the catalogue compiler on small fixtures: TOOL, FIXTURES and WORK are given
# with -D. Every faulty fixture must be refused with one line per fault, naming the file and the entry,
# and nothing written; the sound ones must pass.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# expect(<name> <ok> <fault count> <expected line>... ARGS <tool arguments>...)
function(expect name ok count)
  cmake_parse_arguments(E "" "" "ARGS" ${ARGN})
  execute_process(COMMAND ${TOOL} compile --out ${WORK}/${name} ${E_ARGS}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(ok)
    if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/${name}/item.bytes)
      message(FATAL_ERROR "${name}: expected to pass, got (${rc}):\n${out}${err}")
    endif()
    return()
  endif()
  if(rc EQUAL 0 OR EXISTS ${WORK}/${name}/item.bytes)
    message(FATAL_ERROR "${name}: expected a refusal, got (${rc}):\n${out}${err}")
  endif()
  # A line ending in "..." is the start of the message (the rest depends on the JSON reader).
  foreach(line IN LISTS E_UNPARSED_ARGUMENTS)
    if(line MATCHES "^(.*)\\.\\.\\.$")
      string(FIND "${err}" "zorvo-catalogue: ${CMAKE_MATCH_1}" found)
    else()
      string(FIND "${err}" "zorvo-catalogue: ${line}\n" found)
    endif()
    if(found EQUAL -1)
      message(FATAL_ERROR "${name}: missing the line\n  ${line}\nin\n${err}")
    endif()
  endforeach()
  # No other fault than those expected.
  set(summary "${count} faults, nothing written")
  if(count EQUAL 1)
    set(summary "1 fault, nothing written")
  endif()
  string(FIND "${err}" "${summary}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${name}: expected ${summary}, got:\n${err}")
  endif()
endfunction()

set(F ${FIXTURES})
set(good_args --templates ${F}/good --check-place-types ${F}/catalogue.json)
expect(good TRUE 0 ARGS ${good_args})

# Recipes: every unknown id of every recipe, with the file the recipe stands in; the rules of the
# whole catalogue (a second recipe of the same two items) are still applied to the other recipes.
expect(recipes FALSE 3
  "${F}/recipes_compose.json: compose 20 + 99: field \"id2\": no item has id 99"
  "${F}/recipes_compose.json: compose 20 + 21: field \"id3\": no item has id 98"
  "compose 21 + 20: the same two items already have a recipe"
  ARGS ${F}/recipes_items.json ${F}/recipes_compose.json)

# Place types, one small catalogue per case: 0 takes any item with a place type, 1024 characters (or
# an item whose place type is 1024), any other value the items of that place type.
set(place_cases
  "zero_alone|0|{\"id\": 1, \"canPlaceTypes\": [0]}|item 1: field \"canPlaceTypes\": 0 takes any item with a place type, and no item has one"
  "zero_takes_all|1|{\"id\": 1, \"canPlaceTypes\": [0]}, {\"id\": 2, \"placeType\": 4}|"
  "no_character|0|{\"id\": 1, \"canPlaceTypes\": [1024, 1024]}|item 1: field \"canPlaceTypes\": 1024 takes characters, and no item is a character (script type 1)"
  "character|1|{\"id\": 1, \"canPlaceTypes\": [1024]}, {\"id\": 2, \"scriptType\": 1, \"placeType\": 1024}|"
  "unmatched|0|{\"id\": 1, \"name\": \"shelf\", \"canPlaceTypes\": [3, 4]}, {\"id\": 2, \"placeType\": 4}, {\"id\": 3, \"placeType\": 5}|item 1 \"shelf\": field \"canPlaceTypes\": no item has place type 3|item 3: field \"placeType\": no platform takes place type 5 (no \"canPlaceTypes\" holds it or 0)")
foreach(case IN LISTS place_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 ok)
  list(GET parts 2 items)
  list(SUBLIST parts 3 -1 lines)
  file(WRITE ${WORK}/${name}.json "{\"items\": [${items}]}")
  set(expected "")
  foreach(line IN LISTS lines)
    if(line)
      list(APPEND expected "${WORK}/${name}.json: ${line}")
    endif()
  endforeach()
  list(LENGTH expected n)
  expect(${name} ${ok} ${n} ${expected} ARGS --check-place-types ${WORK}/${name}.json)
  # Without the option the place types are not looked at.
  expect(${name}_unchecked TRUE 0 ARGS ${WORK}/${name}.json)
endforeach()

# Template markers: every fault of every place and of the drawer, under unknown items too; files that
# are not place or drawer templates are left alone.
set(map ${F}/bad/map1.json)
set(box ${F}/bad/storagebox.json)
expect(markers FALSE 18
  "${box}: marker \"Floor/Anchor/Box/Item/1,1,5.5,1.0/45,front,4\": no item has id 45"
  "${box}: marker \"Floor/Anchor/Box/Item/1,2,3,4\": character 1 is in the drawer twice (also \"Floor/Anchor/Box/Item/1,1,5.5,1.0\")"
  "${box}: marker \"Floor/Anchor/Box/Item/10,0,1,1\": item 10 \"table\" is not a character: the drawer holds characters, and what they carry is attached below them"
  "${box}: marker \"Floor/Anchor/Box/Item/2,9,x,1\": home place \"9\" is not 0 (none) or a place 1 to 6"
  "${box}: marker \"Floor/Anchor/Box/Item/2,9,x,1\": position \"x\" is not a number"
  "${box}: marker \"Floor/Anchor/Box/Item/44,0,0,0\": no item has id 44"
  "${box}: marker \"Floor/Anchor/Box/Item/3,1\": a drawer item is named \"id,mapId,x,y\""
  "${map}: marker \"SceneLayer/Item/77\": no item has id 77"
  "${map}: marker \"SceneLayer/Item/77/89,front,1\": no item has id 89"
  "${map}: marker \"SceneLayer/Item/chair\": \"chair\" is not a catalogue id"
  "${map}: marker \"SceneLayer/Item/10/11,sideways,1\": depth \"sideways\" is not front, ahead, behind or back"
  "${map}: marker \"SceneLayer/Item/10/11,ahead,x\": attach type \"x\" is not 0 to 14"
  "${map}: marker \"SceneLayer/Item/10/11,ahead\": an attached item is named \"id,depth,attach\""
  "${map}: marker \"SceneLayer/Item/10/11,ahead,1/88,front,1\": no item has id 88"
  "${map}: marker \"SceneLayer/Item/10/C11,front,5\": \"C\" refers to a character of the drawer template, which has no character 11"
  "${map}: marker \"SceneLayer/Item/10/C1,front,5\": what a drawer character carries is attached below its marker in the drawer template, not below a reference to it"
  "${map}: marker \"DistLayer/Item/66\": no item has id 66"
  "${F}/bad/map2.json: not valid JSON..."
  ARGS --templates ${F}/bad ${F}/catalogue.json)

# A folder with no place or drawer template is a mistake in the build, not a clean result.
file(MAKE_DIRECTORY ${WORK}/no_templates)
expect(no_templates FALSE 1 "${WORK}/no_templates: holds no place template (map<N>.json) and no drawer template (storagebox.json)"
  ARGS --templates ${WORK}/no_templates ${F}/catalogue.json)

message(STATUS "catalogue content checks: recipes, place types, template markers done")
