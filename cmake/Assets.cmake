# The asset tree the game reads sits next to the binary: <build>/assets.
# tools/build_assets.py makes it from the committed sources in assets/
# (SVG art, sound recipes, JSON data) and the fonts of Debian's font packages.
set(ZX_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE ZX_ASSET_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/assets/*
  ${CMAKE_SOURCE_DIR}/tools/*.py)
add_custom_command(
  OUTPUT ${ZX_ASSET_DIR}/.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/build_assets.py
          --src ${CMAKE_SOURCE_DIR}/assets --out ${ZX_ASSET_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${ZX_ASSET_DIR}/.stamp
  DEPENDS ${ZX_ASSET_SOURCES}
  COMMENT "Building game assets"
  VERBATIM)
add_custom_target(assets ALL DEPENDS ${ZX_ASSET_DIR}/.stamp)
add_dependencies(zephyrix assets)
