# Fails when a source of the tree includes against the layers of
# tests/layers/layers.txt (see include_layers.cmake).
#   cmake -DROOT=<source tree> -P check_includes.cmake
include(${CMAKE_CURRENT_LIST_DIR}/include_layers.cmake)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()
include_layer_problems(${ROOT} ${CMAKE_CURRENT_LIST_DIR}/layers.txt problems)
# The table cites only what exists: every folder it names is in the tree,
# but generated/, which CMake writes into the build tree.
read_layer_table(${CMAKE_CURRENT_LIST_DIR}/layers.txt)
foreach(folder IN LISTS layer_folders)
  if(NOT folder STREQUAL "generated/" AND NOT IS_DIRECTORY ${ROOT}/${folder})
    list(APPEND problems "layers.txt names ${folder}, which the tree does not have")
  endif()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "includes against the layers (tests/layers/layers.txt):\n  ${text}")
endif()
message(STATUS "every include of ${ROOT} keeps to the layers")
