# The bodies of the fuzz targets, shared by the libFuzzer binaries (fuzz/)
# and the replay test of the normal suite (tests/fuzz_replay/).
#
# add_fuzz_entries(SCRATCH_DIR) makes the static library fuzz_entries with
# the entry function fuzz_<name> of every target whose reader this tree
# builds, and sets FUZZ_TARGETS in the caller's scope to their names.
# SCRATCH_DIR (ending in '/') is the folder the inputs are written to; the
# chapter readers are compiled once more with it as their data directory,
# so that they find the input by its name.
set(FUZZ_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(add_fuzz_entries scratch_dir)
  set(dir ${FUZZ_SOURCE_DIR}/targets)
  set(sources ${dir}/check.cpp ${dir}/input_file.cpp)
  set(libraries)
  set(names)

  if(TARGET dibfile)
    # The checks of a context serve every image reader.
    list(APPEND sources ${dir}/context_checks.cpp ${dir}/bmp_open.cpp)
    list(APPEND libraries dibfile)
    list(APPEND names bmp_open)
  endif()

  if(TARGET photofile)
    list(APPEND sources ${dir}/jpg_open.cpp)
    list(APPEND libraries photofile)
    list(APPEND names jpg_open)
  endif()

  if(TARGET gxcore_host AND TARGET dibfile)
    list(APPEND sources ${dir}/png_open.cpp)
    list(APPEND libraries gxcore_host)
    list(APPEND names png_open)
  endif()

  if(TARGET glyphtext AND TARGET gxcore_host)
    list(APPEND sources ${dir}/text_out.cpp)
    list(APPEND libraries glyphtext)
    list(APPEND names text_out)
  endif()

  if(TARGET quizdeck AND TARGET content_host)
    get_target_property(quizdeck_sources quizdeck SOURCES)
    get_target_property(quizdeck_dir quizdeck SOURCE_DIR)
    list(TRANSFORM quizdeck_sources PREPEND ${quizdeck_dir}/)
    add_library(fuzz_quizdeck_scratch STATIC ${quizdeck_sources})
    target_compile_definitions(fuzz_quizdeck_scratch PUBLIC QUIZDECK_DATA_DIR="${scratch_dir}")
    list(APPEND sources ${dir}/chapter_checks.cpp ${dir}/fread_quizdeck.cpp
         ${dir}/chapter_create.cpp ${dir}/chapter_create2.cpp ${dir}/fread_chapter.cpp)
    list(APPEND libraries fuzz_quizdeck_scratch content_host)
    list(APPEND names fread_quizdeck chapter_create chapter_create2 fread_chapter)
  endif()

  add_library(fuzz_entries STATIC ${sources})
  target_compile_definitions(fuzz_entries PRIVATE FUZZ_SCRATCH_DIR="${scratch_dir}")
  target_link_libraries(fuzz_entries PUBLIC ${libraries})
  set(FUZZ_TARGETS ${names} PARENT_SCOPE)
endfunction()
