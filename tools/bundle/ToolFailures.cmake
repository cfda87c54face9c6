# Faulty content must fail the tools with the file and the reason (run by CTest, see CMakeLists.txt).
#   cmake -DART=... -DBUNDLE=... -DFAULTS=... -DATLAS_LIST=... -DWORK=... -P ToolFailures.cmake
function(expect_failure what)
  cmake_parse_arguments(E "" "" "COMMAND;MESSAGES" ${ARGN})
  execute_process(COMMAND ${E_COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${what}: the tool succeeded on faulty input")
  endif()
  foreach(m IN LISTS E_MESSAGES)
    string(FIND "${err}" "${m}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what}: no \"${m}\" in:\n${err}")
    endif()
  endforeach()
endfunction()

file(MAKE_DIRECTORY ${WORK})
expect_failure("broken SVG"
  COMMAND ${ART} raster ${FAULTS}/broken.svg ${WORK}/broken.png
  MESSAGES "broken.svg: does not rasterise")
expect_failure("template with unknown parts"
  COMMAND ${BUNDLE} pack --name prefabs/model/faulty --out ${WORK}/faulty --sprites ${ATLAS_LIST}
          --template ${FAULTS}/unknown_parts.json
  MESSAGES "unknown component 'Teapot'" "BoxCollider: unknown field 'sise'" "missing sprite 'no_such_sprite'"
           "unknown_parts.json")
expect_failure("malformed template"
  COMMAND ${BUNDLE} pack --name prefabs/model/faulty --out ${WORK}/faulty --template ${FAULTS}/malformed.json
  MESSAGES "malformed.json: malformed JSON")
if(EXISTS ${WORK}/faulty)
  message(FATAL_ERROR "a faulty bundle was written")
endif()
# A truncated bundle cannot go into a manifest.
file(WRITE ${WORK}/truncated "ZVBUNDLE")
expect_failure("truncated bundle"
  COMMAND ${BUNDLE} manifest --out ${WORK}/manifest ${WORK}/truncated
  MESSAGES "truncated: not a bundle file")
# A picture larger than a page is refused; pictures that do not fit one page spill onto more pages.
set(raster ${RASTER_DIR})
expect_failure("picture larger than a page"
  COMMAND ${ART} pack --name big --out-dir ${WORK}/big --list ${WORK}/big.atlas --max 128 ${raster}/plate.png
  MESSAGES "plate.png: is 140x40 pixels: larger than an atlas page (128)")
execute_process(COMMAND ${ART} pack --name spill --out-dir ${WORK}/spill --list ${WORK}/spill.atlas --max 128
    ${raster}/cup.png ${raster}/tops_icon_1.png ${raster}/tops_icon_7.png ${raster}/tops_icon_10.png
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "packing onto several pages failed: ${err}")
endif()
file(READ ${WORK}/spill.atlas list)
string(JSON pages LENGTH "${list}" pages)
if(pages LESS 3)
  message(FATAL_ERROR "four pictures on 128-pixel pages took ${pages} pages")
endif()
string(JSON second GET "${list}" pages 1 name)
if(NOT second STREQUAL "spill_1")
  message(FATAL_ERROR "the second page is named ${second}")
endif()
