# The browser build's executables, after the engine, game and headless libraries.
set(MEADOW_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sTOTAL_STACK=1048576 -sFETCH=1)

if(MEADOW_WEB_TARGET STREQUAL "node")
  # The headless game under node: the same command line, files read and written straight on
  # the machine's file system.
  add_executable(meadow-dash ${APP_SOURCES} src/platform/backend/web/no_window.cpp)
  target_compile_options(meadow-dash PRIVATE ${MEADOW_WARNINGS})
  target_compile_definitions(meadow-dash PRIVATE MEADOW_VERSION="${PROJECT_VERSION}")
  target_link_libraries(meadow-dash PRIVATE headless CLI11::CLI11)
  target_link_options(meadow-dash PRIVATE ${MEADOW_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1)
  set_target_properties(meadow-dash PROPERTIES SUFFIX ".js")
else()
  message(FATAL_ERROR "MEADOW_WEB_TARGET=${MEADOW_WEB_TARGET}: only node is built so far")
endif()
