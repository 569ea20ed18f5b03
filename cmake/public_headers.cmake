# ebook_public_headers(<module> [NOT_INSTALLED] <header>...)
#
# The one list of a module's public headers, as paths from the project root
# (gx/dibfile/dibfile.h). It drives both the install rule (cmake/install.cmake
# installs each under include/ebook/<path>) and the C11 header test
# (tests/c_headers compiles each header alone as C11, -pedantic, warnings as
# errors). Headers not named here are internal: never installed, free to be
# C++. NOT_INSTALLED marks the headers of programs' own libraries (serial/),
# which are checked as C11 but have no installed library to go with.
# Included once from the top CMakeLists.txt, before the module folders.
function(ebook_public_headers module)
  cmake_parse_arguments(ARG "NOT_INSTALLED" "" "" ${ARGN})
  foreach(header IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "ebook_public_headers(${module}): no such header ${header}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY EBOOK_C_HEADERS ${ARG_UNPARSED_ARGUMENTS})
  if(NOT ARG_NOT_INSTALLED)
    set_property(GLOBAL APPEND PROPERTY EBOOK_INSTALLED_HEADERS ${ARG_UNPARSED_ARGUMENTS})
  endif()
endfunction()
