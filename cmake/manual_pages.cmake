# Manual pages of the programs marked MANUAL in cmake/install.cmake, made by
# help2man from the program's own --help and --version at build time, so
# that the page and the program cannot disagree. Installed compressed under
# share/man/man1 (component Programs). Needs help2man (scripts/install-deps.sh)
# and a program that runs here: a cross build makes none.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
get_property(manual_programs GLOBAL PROPERTY EBOOK_MANUAL_PROGRAMS)
if(NOT manual_programs OR CMAKE_CROSSCOMPILING)
  return()
endif()
if(NOT HELP2MAN OR NOT GZIP)
  message(STATUS "help2man not found: no manual pages (scripts/install-deps.sh installs it)")
  return()
endif()

# The NAME line of each page.
set(EBOOK_MANUAL_NAME_gxtool "the e-book graphics library on the command line")
set(EBOOK_MANUAL_NAME_studycheck "check and preview study data as the e-book device reads it")

set(pages "")
foreach(program IN LISTS manual_programs)
  set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --name=${EBOOK_MANUAL_NAME_${program}}
      --output=${page} $<TARGET_FILE:${program}>
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${program}
    COMMENT "Manual page of ${program} (help2man)"
    VERBATIM)
  list(APPEND pages ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT Programs)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${pages})
