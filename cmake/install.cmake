# `cmake --install`: the public headers, the static libraries of the
# deliverables, the host stand-ins (separately), the programs, a CMake package
# (find_package(ebook_device_tools), one imported target ebook::<name> per
# library) and a pkg-config file ebook-<name>.pc per library.
#
# Nothing generic lands in a shared prefix such as /usr/local: headers under
# include/ebook/ (users still write #include "gx/gx_dc.h": the CMake targets
# and the .pc files add -I<prefix>/include/ebook), the archives in a folder
# of their own, lib/ebook-device/ (the targets and the .pc files point
# there), pkg-config files ebook-<name>.pc, the serial console programs as
# ebook-serialchat, ebook-send, ebook-recv and ebook-portspeed. gxtool and
# studycheck keep their names, which are this project's own. In the build
# tree, and so on the device, every program keeps its name.
#
# Install components:
#   Development  headers, deliverable libraries, CMake package, pkg-config files
#   Host         the host stand-ins of the application's components (their
#                libraries, target files and pkg-config files)
#   Programs     the console programs, and the host tools gxtool and
#                studycheck when the stand-ins are built
#
# Included at the end of the top-level CMakeLists.txt, when every module's
# targets exist.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(EBOOK_PACKAGE ebook_device_tools)
set(EBOOK_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${EBOOK_PACKAGE})
set(EBOOK_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/ebook)
set(EBOOK_ARCHIVE_DIR ${CMAKE_INSTALL_LIBDIR}/ebook-device)

# The programs: the serial console ones under a prefixed name, the host tools
# (which draw with the stand-ins and come with them) under their own.
foreach(program serialchat send recv portspeed)
  install(PROGRAMS $<TARGET_FILE:${program}> DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME ebook-${program} COMPONENT Programs)
endforeach()
if(GX_HOST_COMPONENTS)
  install(TARGETS gxtool studycheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT Programs)
endif()

# The installed libraries and their install components. What each needs is
# read from its own target (derive_library_needs below), where CMake is told
# it once: our libraries and the packages (imported targets <P>::<P>) it
# links. A deliverable names only its own kind: the application's components
# (graphics core, glyph cache, text codec, queue, ordered list) are the
# user's to link, the host stand-ins on a host or the application's own on
# the device, so the stand-ins a deliverable links in this build are left
# out and installing a deliverable never pulls a stand-in in. A library not
# built as a device module (ebook_device_module) needs the C++ runtime when
# a C program links it (Libs.private: -lstdc++ -lm).
#
# The .pc files name each package (EBOOK_PC_<package>).
set(EBOOK_PC_JPEG libjpeg)
set(EBOOK_PC_PNG libpng)
set(EBOOK_PC_ZLIB zlib)
set(EBOOK_PC_Freetype freetype2)

function(ebook_library name component)
  set_property(GLOBAL APPEND PROPERTY EBOOK_LIBRARIES_${component} ${name})
  set_property(GLOBAL PROPERTY EBOOK_COMPONENT_${name} ${component})
endfunction()

#             library       component
ebook_library(dibfile       Development)
ebook_library(photofile     Development)
ebook_library(glyphtext     Development)
ebook_library(tilesheet     Development)
ebook_library(quizdeck      Development)
ebook_library(devnode       Development)
if(GX_HOST_COMPONENTS)
  ebook_library(gxcore_host  Host)
  ebook_library(gxpng_host   Host)
  ebook_library(content_host Host)
endif()

# Sets EBOOK_USES_<name>, EBOOK_PACKAGES_<name> and EBOOK_CXX_RUNTIME_<name>
# in the caller's scope from the target <name>.
function(derive_library_needs name)
  get_property(component GLOBAL PROPERTY EBOOK_COMPONENT_${name})
  get_target_property(links ${name} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  set(uses "")
  set(packages "")
  foreach(link IN LISTS links)
    get_property(link_component GLOBAL PROPERTY EBOOK_COMPONENT_${link})
    set(package "")
    if(link MATCHES "^([A-Za-z0-9_]+)::([A-Za-z0-9_]+)$")
      if(CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
        set(package ${CMAKE_MATCH_1})
      endif()
    endif()
    if(package AND DEFINED EBOOK_PC_${package})
      list(APPEND packages ${package})
    elseif(link_component STREQUAL "Host" AND component STREQUAL "Development")
      # A stand-in: the user's to link.
    elseif(link_component)
      list(APPEND uses ${link})
    else()
      message(FATAL_ERROR "install: ${name} links ${link}, which is neither an installed "
        "library nor a package of EBOOK_PC_<package>")
    endif()
  endforeach()
  get_target_property(device_module ${name} EBOOK_DEVICE_MODULE)
  set(EBOOK_USES_${name} ${uses} PARENT_SCOPE)
  set(EBOOK_PACKAGES_${name} ${packages} PARENT_SCOPE)
  if(device_module)
    set(EBOOK_CXX_RUNTIME_${name} OFF PARENT_SCOPE)
  else()
    set(EBOOK_CXX_RUNTIME_${name} ON PARENT_SCOPE)
  endif()
endfunction()

# Headers: each module's list (ebook_public_headers), at their path from
# the project root under include/ebook.
get_property(headers GLOBAL PROPERTY EBOOK_INSTALLED_HEADERS)
foreach(header IN LISTS headers)
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${header} DESTINATION ${EBOOK_INCLUDE_DIR}/${dir} COMPONENT Development)
endforeach()

# One library: its archive, its CMake target file (ebook-<name>-target.cmake,
# which the package configuration includes when present) and its .pc file.
# Both files are written at install time, so that `--prefix` is honoured.
function(ebook_install_library name component)
  install(FILES $<TARGET_FILE:${name}> DESTINATION ${EBOOK_ARCHIVE_DIR}
    COMPONENT ${component})

  set(links "")
  set(requires "")
  foreach(lib IN LISTS EBOOK_USES_${name})
    list(APPEND links ebook::${lib})
    list(APPEND requires ebook-${lib})
  endforeach()
  foreach(package IN LISTS EBOOK_PACKAGES_${name})
    list(APPEND links ${package}::${package})
    list(APPEND requires ${EBOOK_PC_${package}})
  endforeach()
  set(private "")
  if(EBOOK_CXX_RUNTIME_${name})
    list(APPEND links stdc++ m)
    set(private "-lstdc++ -lm")
  endif()
  list(JOIN requires " " requires)

  set(target_file ${PROJECT_BINARY_DIR}/install/ebook-${name}-target.cmake)
  file(WRITE ${target_file}.in
    "# ebook::${name}, installed by ${EBOOK_PACKAGE} (component ${component}).\n"
    "if(NOT TARGET ebook::${name})\n"
    "  add_library(ebook::${name} STATIC IMPORTED)\n"
    "  set_target_properties(ebook::${name} PROPERTIES\n"
    "    IMPORTED_LOCATION \"\${EBOOK_PREFIX}/${EBOOK_ARCHIVE_DIR}/$<TARGET_FILE_NAME:${name}>\"\n"
    "    INTERFACE_INCLUDE_DIRECTORIES \"\${EBOOK_PREFIX}/${EBOOK_INCLUDE_DIR}\"\n"
    "    INTERFACE_LINK_LIBRARIES \"${links}\")\n"
    "endif()\n")
  file(GENERATE OUTPUT ${target_file} INPUT ${target_file}.in)
  install(FILES ${target_file} DESTINATION ${EBOOK_PACKAGE_DIR} COMPONENT ${component})

  set(template ${PROJECT_BINARY_DIR}/install/ebook-${name}.pc.in)
  file(WRITE ${template}
    "prefix=@PC_PREFIX@\n"
    "libdir=\${prefix}/${EBOOK_ARCHIVE_DIR}\n"
    "includedir=\${prefix}/${EBOOK_INCLUDE_DIR}\n\n"
    "Name: ebook-${name}\n"
    "Description: ${EBOOK_DESCRIPTION_${component}}\n"
    "Version: ${PROJECT_VERSION}\n"
    "Requires: ${requires}\n"
    "Cflags: -I\${includedir}\n"
    "Libs: -L\${libdir} -l${name}\n"
    "Libs.private: ${private}\n")
  install(CODE "
    set(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${template}\" \"${PROJECT_BINARY_DIR}/install/ebook-${name}.pc\" @ONLY)"
    COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/install/ebook-${name}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${component})
endfunction()

set(EBOOK_DESCRIPTION_Development "E-book device module")
set(EBOOK_DESCRIPTION_Host "Host stand-in of the e-book application's components")
set(EBOOK_FIND_DEPENDENCIES "")
foreach(component Development Host)
  get_property(libraries GLOBAL PROPERTY EBOOK_LIBRARIES_${component})
  foreach(name IN LISTS libraries)
    derive_library_needs(${name})
    ebook_install_library(${name} ${component})
    list(APPEND EBOOK_FIND_DEPENDENCIES ${EBOOK_PACKAGES_${name}})
    list(APPEND EBOOK_ALL_LIBRARIES ${name})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES EBOOK_FIND_DEPENDENCIES)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ebook_device_toolsConfig.cmake.in
  ${PROJECT_BINARY_DIR}/${EBOOK_PACKAGE}Config.cmake
  INSTALL_DESTINATION ${EBOOK_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/${EBOOK_PACKAGE}ConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/${EBOOK_PACKAGE}Config.cmake
  ${PROJECT_BINARY_DIR}/${EBOOK_PACKAGE}ConfigVersion.cmake
  DESTINATION ${EBOOK_PACKAGE_DIR} COMPONENT Development)
