# `cmake --install`: the public headers, the static libraries of the
# deliverables, the host stand-ins (separately), the programs, a CMake package
# (find_package(ebook_device_tools), one imported target ebook::<name> per
# library) and a pkg-config file per library.
#
# Included at the end of the top-level CMakeLists.txt, when every module's
# targets exist. Each known target is installed when it is built, so a module
# that lands later is covered without touching its CMakeLists.txt.
#
# Install components:
#   Development  headers, deliverable libraries, CMake package, pkg-config files
#   Host         the host stand-ins of the application's components (their
#                libraries and pkg-config files); a build with the stand-ins
#                names them in its CMake package, so install both from it. A
#                device build (GX_HOST_COMPONENTS=OFF) has none.
#   Programs     the console programs and studycheck
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(EBOOK_PACKAGE ebook_device_tools)
set(EBOOK_DELIVERABLES dibfile photofile glyphtext tilesheet quizdeck devnode)
set(EBOOK_STAND_INS gxcore_host gxpng_host content_host)
set(EBOOK_PROGRAMS serialchat send recv portspeed studycheck)
set(EBOOK_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${EBOOK_PACKAGE})

# Public headers: every .h of the module folders but the *_internal.h ones,
# kept at their path from the project root (#include "gx/gx_dc.h").
file(GLOB_RECURSE ebook_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
  ${PROJECT_SOURCE_DIR}/gx/*.h ${PROJECT_SOURCE_DIR}/content/*.h
  ${PROJECT_SOURCE_DIR}/unix/*.h ${PROJECT_SOURCE_DIR}/serial/*.h)
list(FILTER ebook_headers EXCLUDE REGEX "_internal\\.h$")
foreach(header IN LISTS ebook_headers)
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${dir} COMPONENT Development)
endforeach()

foreach(program IN LISTS EBOOK_PROGRAMS)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Programs)
  endif()
endforeach()

# Installs the archive of a library of this build into the export set
# `targets` (once).
function(ebook_install_archive lib component)
  get_property(done GLOBAL PROPERTY EBOOK_INSTALLED_ARCHIVES)
  if(lib IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY EBOOK_INSTALLED_ARCHIVES ${lib})
  # Include folders of the source or build tree are for the build only;
  # users of the installed library get the installed include folder.
  get_target_property(dirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
  if(dirs)
    list(TRANSFORM dirs REPLACE "^((${PROJECT_SOURCE_DIR}|${PROJECT_BINARY_DIR}).*)$"
      "$<BUILD_INTERFACE:\\1>")
    set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dirs}")
  endif()
  install(TARGETS ${lib} EXPORT targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${component}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
endfunction()

# What an installed library's link interface names, as pkg-config module
# names (REQUIRES) and linker arguments (LIBS); its CMake dependencies are
# collected into ebook_find_dependencies for the package configuration. A
# helper library of this build that a module links (one not named above) is
# installed beside it and its own link interface taken in.
set(ebook_find_dependencies "")
function(ebook_link_interface lib component out_requires out_libs)
  set(requires "")
  set(libs "")
  set(dependencies ${ebook_find_dependencies})
  get_target_property(items ${lib} INTERFACE_LINK_LIBRARIES)
  if(NOT items)
    set(items "")
  endif()
  set(pc_of_JPEG libjpeg)
  set(pc_of_PNG libpng)
  set(pc_of_ZLIB zlib)
  set(pc_of_Freetype freetype2)
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item MATCHES "^(JPEG|PNG|ZLIB|Freetype)::")
      list(APPEND requires ${pc_of_${CMAKE_MATCH_1}})
      list(APPEND dependencies ${CMAKE_MATCH_1})
    elseif(item IN_LIST EBOOK_DELIVERABLES OR item IN_LIST EBOOK_STAND_INS)
      list(APPEND requires ${item})
    elseif(TARGET ${item} AND NOT item MATCHES "::")
      ebook_install_archive(${item} ${component})
      ebook_link_interface(${item} ${component} helper_requires helper_libs)
      set(dependencies ${dependencies} ${ebook_find_dependencies})
      list(APPEND libs -l${item} ${helper_libs})
      list(APPEND requires ${helper_requires})
    elseif(item MATCHES "^-|^/")
      list(APPEND libs ${item})
    elseif(item MATCHES "^[A-Za-z0-9_]+$" AND NOT TARGET ${item})
      list(APPEND libs -l${item})
    else()
      message(WARNING "install: ${lib} links ${item}, which its pkg-config file cannot name")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dependencies)
  set(ebook_find_dependencies ${dependencies} PARENT_SCOPE)
  list(JOIN requires " " requires)
  list(JOIN libs " " libs)
  set(${out_requires} "${requires}" PARENT_SCOPE)
  set(${out_libs} "${libs}" PARENT_SCOPE)
endfunction()

# A library's pkg-config file. The prefix is written at install time, so
# that `cmake --install --prefix` is honoured.
function(ebook_install_pkgconfig lib component description)
  ebook_link_interface(${lib} ${component} requires libs)
  set(ebook_find_dependencies ${ebook_find_dependencies} PARENT_SCOPE)
  set(template ${PROJECT_BINARY_DIR}/pkgconfig/${lib}.pc.in)
  file(WRITE ${template}
    "prefix=@PC_PREFIX@\n"
    "libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}\n"
    "includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}\n\n"
    "Name: ${lib}\n"
    "Description: ${description}\n"
    "Version: ${PROJECT_VERSION}\n"
    "Requires: ${requires}\n"
    "Cflags: -I\${includedir}\n"
    "Libs: -L\${libdir} -l${lib} ${libs}\n")
  install(CODE "
    set(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${template}\" \"${PROJECT_BINARY_DIR}/pkgconfig/${lib}.pc\" @ONLY)"
    COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${lib}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${component})
endfunction()

# Installs those of the libraries (ARGN) that this build has, into the export
# set `targets`; ebook_exported tells whether there was any.
set(ebook_exported FALSE)
function(ebook_install_libraries component description)
  foreach(lib IN LISTS ARGN)
    if(NOT TARGET ${lib})
      continue()
    endif()
    ebook_install_archive(${lib} ${component})
    ebook_install_pkgconfig(${lib} ${component} "${description}")
    set(ebook_exported TRUE PARENT_SCOPE)
  endforeach()
  set(ebook_find_dependencies ${ebook_find_dependencies} PARENT_SCOPE)
endfunction()

# One export set for both kinds: a deliverable built with the stand-ins links
# them, and the host graphics core links dibfile in turn.
ebook_install_libraries(Host "Host stand-in of the e-book application's components"
  ${EBOOK_STAND_INS})
ebook_install_libraries(Development "E-book device module" ${EBOOK_DELIVERABLES})
if(ebook_exported)
  install(EXPORT targets NAMESPACE ebook:: DESTINATION ${EBOOK_PACKAGE_DIR}
    FILE ${EBOOK_PACKAGE}-targets.cmake COMPONENT Development)
endif()

set(EBOOK_FIND_DEPENDENCIES ${ebook_find_dependencies})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ebook_device_toolsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/${EBOOK_PACKAGE}Config.cmake
  INSTALL_DESTINATION ${EBOOK_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/${EBOOK_PACKAGE}ConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/${EBOOK_PACKAGE}Config.cmake
  ${PROJECT_BINARY_DIR}/${EBOOK_PACKAGE}ConfigVersion.cmake
  DESTINATION ${EBOOK_PACKAGE_DIR} COMPONENT Development)
