# ebook_shipped_file(<file>...)
#
# A file the host tools read at run time (a page layout, a font table),
# named by its path from the calling folder. cmake/install.cmake installs
# each under share/ebook-device-tools/ in the Programs component, and so
# the host tools package carries it. One line beside the file's owner:
#   ebook_shipped_file(default_layout.txt)
# Included once from the top CMakeLists.txt, before the module folders.
function(ebook_shipped_file)
  foreach(file IN LISTS ARGN)
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "ebook_shipped_file: no such file ${file}")
    endif()
    set_property(GLOBAL APPEND PROPERTY EBOOK_SHIPPED_FILES ${file})
  endforeach()
endfunction()
