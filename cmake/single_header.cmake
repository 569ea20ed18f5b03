# single_header_folder: a single-header library, the same on every
# processor, taken from the build machine's /usr/include (a Debian package)
# even in a cross-build, through a folder of its own in the build tree so
# that no other header of the build machine comes with it.
#
#   single_header_folder(OUT CACHE_VAR NAME SUBDIR HEADER PACKAGE)
# finds SUBDIR/HEADER (the cache variable CACHE_VAR holds the folder above
# SUBDIR), stops with "NAME (SUBDIR/HEADER) not found: install PACKAGE"
# when it is missing, and sets OUT to the folder of its own that holds only
# SUBDIR, for target_include_directories.
function(single_header_folder out cache_var name subdir header package)
  find_path(${cache_var} ${subdir}/${header})
  if(NOT ${cache_var})
    find_path(${cache_var} ${subdir}/${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
      NO_DEFAULT_PATH)
  endif()
  if(NOT ${cache_var})
    message(FATAL_ERROR "${name} (${subdir}/${header}) not found: install ${package}")
  endif()
  set(only ${CMAKE_CURRENT_BINARY_DIR}/${subdir}-only-include)
  file(MAKE_DIRECTORY ${only})
  file(CREATE_LINK ${${cache_var}}/${subdir} ${only}/${subdir} SYMBOLIC)
  set(${out} ${only} PARENT_SCOPE)
endfunction()
