# The browser build's executables, after the engine, game and headless libraries.
set(MEADOW_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sTOTAL_STACK=1048576 -sFETCH=1)

if(MEADOW_WEB_TARGET STREQUAL "node" OR MEADOW_WEB_TARGET STREQUAL "all")
  # The headless game under node (node/meadow-dash.js): the same command line, files read and
  # written straight on the machine's file system.
  add_executable(meadow-dash-node ${APP_SOURCES} src/platform/backend/web/no_window.cpp)
  target_compile_options(meadow-dash-node PRIVATE ${MEADOW_WARNINGS})
  target_compile_definitions(meadow-dash-node PRIVATE MEADOW_VERSION="${PROJECT_VERSION}")
  target_link_libraries(meadow-dash-node PRIVATE headless CLI11::CLI11)
  target_link_options(meadow-dash-node PRIVATE ${MEADOW_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1)
  set_target_properties(meadow-dash-node PROPERTIES OUTPUT_NAME meadow-dash SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/node")
endif()
if(MEADOW_WEB_TARGET STREQUAL "page" OR MEADOW_WEB_TARGET STREQUAL "all")
  # The game page: the SDL backend on WebGL 2, with the browser's forms of the services the
  # desktop gets from fontconfig and sd-bus. The assets, fonts and test scripts are packed into
  # meadow-dash.data; the page (index.html, page.js) downloads both with a progress bar.
  meadow_web_library(SDL2::SDL2 LIBS SDL2)
  meadow_web_library(WINDOW_LIBS LIBS SDL2_ttf SDL2_mixer harfbuzz freetype fribidi
                     DEPS SDL2::SDL2 ZLIB::ZLIB)
  # Plain -I, searched before emscripten's own (older) SDL headers in its system folders.
  target_compile_options(WINDOW_LIBS INTERFACE "-I${MEADOW_WEB_PREFIX}/include/SDL2"
                         "-I${MEADOW_WEB_PREFIX}/include/freetype2"
                         "-I${MEADOW_WEB_PREFIX}/include/harfbuzz"
                         "-I${MEADOW_WEB_PREFIX}/include/fribidi")
  file(GLOB WEB_SDL_SOURCES CONFIGURE_DEPENDS src/platform/backend/sdl/*.cpp)
  list(FILTER WEB_SDL_SOURCES EXCLUDE REGEX "(desktop_notifier|desktop_settings|font_lookup_fontconfig)\\.cpp$")
  add_library(sdl_backend STATIC ${WEB_SDL_SOURCES} src/platform/backend/web/desktop_notifier.cpp
              src/platform/backend/web/font_lookup.cpp src/platform/backend/web/device_motion.cpp
              src/platform/backend/web/animation_frame.cpp
              src/platform/backend/web/desktop_settings.cpp
              src/platform/backend/web/page_language.cpp)
  target_compile_options(sdl_backend PRIVATE ${MEADOW_WARNINGS})
  target_link_libraries(sdl_backend PUBLIC headless WINDOW_LIBS)

  set(MEADOW_WEB_FILES "${CMAKE_BINARY_DIR}/files")
  # SDL's sound resumes the browser's audio at the first touch, click or key with these (a
  # file, so that no shell reads their dollar signs).
  file(WRITE "${CMAKE_BINARY_DIR}/library_functions.json"
       "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  add_executable(meadow-dash ${APP_SOURCES})
  target_compile_options(meadow-dash PRIVATE ${MEADOW_WARNINGS})
  target_compile_definitions(meadow-dash PRIVATE MEADOW_VERSION="${PROJECT_VERSION}")
  target_link_libraries(meadow-dash PRIVATE headless sdl_backend CLI11::CLI11)
  target_link_options(meadow-dash PRIVATE ${MEADOW_WEB_LINK} -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
    -lidbfs.js
    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_functions.json"
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_meadow_device_motion']"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scripts@/tests/scripts"
    "SHELL:--preload-file ${MEADOW_WEB_FILES}/fonts@/fonts")
  # The packed files are linked in: a changed asset, font or test script links again.
  file(GLOB_RECURSE MEADOW_WEB_PACKED CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*"
       "${CMAKE_SOURCE_DIR}/tests/scripts/*" "${MEADOW_WEB_FILES}/fonts/*")
  string(REPLACE ";" "\;" MEADOW_WEB_PACKED_LIST "${MEADOW_WEB_PACKED}")
  set_target_properties(meadow-dash PROPERTIES SUFFIX ".js" LINK_DEPENDS "${MEADOW_WEB_PACKED_LIST}")
endif()
