# The browser build (scripts/web.sh configures it with emcmake against the
# libraries it compiled): the game becomes zephyrix.js + zephyrix.wasm, and
# the asset tree is packed into zephyrix.data, mounted at /assets.
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

set_target_properties(zephyrix PROPERTIES SUFFIX ".js")
target_link_options(zephyrix PRIVATE
  "SHELL:--preload-file ${ZX_ASSET_DIR}@/assets"
  "SHELL:--exclude-file ${ZX_ASSET_DIR}/.stamp"
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -lidbfs.js
  # SDL's audio calls these page-side helpers (a file: their names hold a '$').
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/WebLibraryFuncs.json"
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall']")
# A changed asset tree is packed anew.
set_property(TARGET zephyrix APPEND PROPERTY LINK_DEPENDS ${ZX_ASSET_DIR}/.stamp)
