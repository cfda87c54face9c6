# The web build's libraries: SDL2, zlib and SQLite built for the browser from Debian's source packages
# by scripts/web.sh into ZORVO_WEB_PREFIX (with the header-only JSON and stb headers beside them);
# GLES 2 (WebGL 1) and OpenAL come with the toolchain. The same target names as the desktop build.
set(ZORVO_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built for the web")
if(NOT ZORVO_WEB_PREFIX OR NOT EXISTS "${ZORVO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "ZORVO_WEB_PREFIX must name the web libraries built by scripts/web.sh")
endif()

function(zorvo_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${ZORVO_WEB_PREFIX}/include)
  set(libs "")
  foreach(l IN LISTS L_LIBS)
    list(APPEND libs ${ZORVO_WEB_PREFIX}/lib/lib${l}.a)
  endforeach()
  target_link_libraries(${name} INTERFACE ${libs} ${L_OPTIONS})
endfunction()

zorvo_web_library(PkgConfig::SDL2 LIBS SDL2)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${ZORVO_WEB_PREFIX}/include/SDL2)
zorvo_web_library(PkgConfig::GLESV2)
zorvo_web_library(PkgConfig::OPENAL OPTIONS -lopenal)
zorvo_web_library(PkgConfig::SQLITE3 LIBS sqlite3)
zorvo_web_library(ZLIB::ZLIB LIBS z)
zorvo_web_library(nlohmann_json::nlohmann_json)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(STB_INCLUDE_DIR ${ZORVO_WEB_PREFIX}/include)
