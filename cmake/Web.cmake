# The browser build (scripts/web.sh configures it with emcmake against the
# libraries it compiled): the game becomes zephyrix.js + zephyrix.wasm. The
# asset tree is not linked in: tools/web_pack.py cuts it into packages that
# the page fetches as the screen's resolution class needs them, and main
# runs only when the page has the splash's picture (INVOKE_RUN=0).
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer)
  if(NOT TARGET ${lib}::${lib} AND TARGET ${lib}::${lib}-static)
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

set_target_properties(zephyrix PROPERTIES SUFFIX ".js")
target_sources(zephyrix PRIVATE ${CMAKE_SOURCE_DIR}/game/WebStartup.cpp)
target_link_options(zephyrix PRIVATE
  -sINVOKE_RUN=0
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -lidbfs.js
  # SDL's audio calls these page-side helpers (a file: their names hold a '$').
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/WebLibraryFuncs.json"
  "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall','callMain']")
