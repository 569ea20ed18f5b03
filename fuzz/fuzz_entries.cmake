# The bodies of the fuzz targets, shared by the libFuzzer binaries (fuzz/)
# and the replay test of the normal suite (tests/fuzz_replay/).
#
# add_fuzz_entries(SCRATCH_DIR) makes the static library fuzz_entries with
# the entry function fuzz_<name> of every target named in FUZZ_TARGET_NAMES,
# and sets FUZZ_TARGETS in the caller's scope to those names.
# SCRATCH_DIR (ending in '/') is the folder the inputs are written to; the
# chapter readers are compiled once more with it as their data directory,
# so that they find the input by its name.
set(FUZZ_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# One file targets/<name>.cpp per target, defining fuzz_<name>.
set(FUZZ_TARGET_NAMES bmp_open jpg_open png_open picture_examination text_out
    fread_quizdeck chapter_create chapter_create2 fread_chapter page_layout)
# studycheck's own parsers (its line scan, its chapter checks), where the
# host tools are built. They live in a library of their own: studycheck's
# checks bring the chapter readers built for the current directory, which
# must not meet the scratch folder's (fuzz_link_entries links each target
# with its own).
set(FUZZ_STUDYCHECK_NAMES studycheck_lines studycheck_chapters)
if(GX_HOST_COMPONENTS)
  list(APPEND FUZZ_TARGET_NAMES ${FUZZ_STUDYCHECK_NAMES})
endif()

function(add_fuzz_entries scratch_dir)
  set(dir ${FUZZ_SOURCE_DIR}/targets)
  # The chapter readers find the input by its name in the scratch folder.
  add_quizdeck_variant(fuzz_quizdeck_scratch ${scratch_dir})
  set(reader_names ${FUZZ_TARGET_NAMES})
  list(REMOVE_ITEM reader_names ${FUZZ_STUDYCHECK_NAMES})
  list(TRANSFORM reader_names PREPEND ${dir}/ OUTPUT_VARIABLE entries)
  list(TRANSFORM entries APPEND .cpp)
  add_library(fuzz_entries STATIC
    ${dir}/check.cpp
    ${dir}/scratch_file.cpp
    # The checks of a context serve every image reader; those of a chapter
    # list every chapter reader.
    ${dir}/context_checks.cpp
    ${dir}/chapter_checks.cpp
    ${entries}
  )
  target_compile_definitions(fuzz_entries PRIVATE FUZZ_SCRATCH_DIR="${scratch_dir}")
  target_link_libraries(fuzz_entries PUBLIC
    dibfile photofile gxpng_host glyphtext fuzz_quizdeck_scratch content_host
    picture_examination page_layout)
  if(GX_HOST_COMPONENTS)
    list(TRANSFORM FUZZ_STUDYCHECK_NAMES PREPEND ${dir}/ OUTPUT_VARIABLE studycheck_entries)
    list(TRANSFORM studycheck_entries APPEND .cpp)
    add_library(fuzz_studycheck_entries STATIC ${dir}/check.cpp ${studycheck_entries})
    target_compile_definitions(fuzz_studycheck_entries PRIVATE
      FUZZ_SCRATCH_DIR="${scratch_dir}")
    target_link_libraries(fuzz_studycheck_entries PUBLIC study_checks)
  endif()
  set(FUZZ_TARGETS ${FUZZ_TARGET_NAMES} PARENT_SCOPE)
endfunction()

# Links target with the library that holds the entry of fuzz target name.
function(fuzz_link_entries target name)
  if(name IN_LIST FUZZ_STUDYCHECK_NAMES)
    target_link_libraries(${target} PRIVATE fuzz_studycheck_entries)
  else()
    target_link_libraries(${target} PRIVATE fuzz_entries)
  endif()
endfunction()
