# The browser build's libraries (emcmake cmake, from scripts/web.sh): static libraries built
# from Debian's source packages into MEADOW_WEB_PREFIX, and the header-only ones linked there
# from the host, under the same target names as the desktop's packages.
set(MEADOW_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Where scripts/web.sh installed the browser build's libraries")
# node: the headless game for node (scripts run from the real file system); page: the game
# page for the browser; all: both, from one compile of the game.
set(MEADOW_WEB_TARGET "all" CACHE STRING "What the browser build makes: node, page or all")
set_property(CACHE MEADOW_WEB_TARGET PROPERTY STRINGS node page all)

if(NOT EXISTS "${MEADOW_WEB_PREFIX}/include/sqlite3.h")
  message(FATAL_ERROR "${MEADOW_WEB_PREFIX} has no libraries: run bash scripts/web.sh deps")
endif()

# Exceptions are caught (the game catches at its edges). The page's loop yields to the browser
# through Asyncify, which this binaryen cannot apply to wasm's own exception handling, so they
# are emscripten's JavaScript-based ones; node's build uses the same, so that both link the
# same compiled game.
set(MEADOW_WEB_EXCEPTIONS -fexceptions)
add_compile_options(${MEADOW_WEB_EXCEPTIONS} -Wno-deprecated-experimental-coroutine)
# What the older standard library lacks of C++20, for every C++ file.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/src/platform/backend/web/library_compat.h>")
add_link_options(${MEADOW_WEB_EXCEPTIONS})

function(meadow_web_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;DEFS;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${MEADOW_WEB_PREFIX}/include")
  set(libs)
  foreach(lib ${ARG_LIBS})
    list(APPEND libs "${MEADOW_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
  target_link_libraries(${name} INTERFACE ${libs} ${ARG_DEPS})
  if(ARG_DEFS)
    target_compile_definitions(${name} INTERFACE ${ARG_DEFS})
  endif()
endfunction()

meadow_web_library(nlohmann_json::nlohmann_json)
meadow_web_library(CLI11::CLI11)
meadow_web_library(glm::glm)
meadow_web_library(fmt::fmt DEFS FMT_HEADER_ONLY=1)
meadow_web_library(ZLIB::ZLIB LIBS z)
meadow_web_library(SQLite::SQLite3 LIBS sqlite3)
meadow_web_library(PNG::PNG LIBS png16 DEPS ZLIB::ZLIB)

# Debian's emscripten runs node tools at link time that need Debian's node modules (acorn),
# also when the build is run without scripts/web.sh.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
