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
#   Host         the host stand-ins of the application's components, and the
#                study data readers as a host program uses them (quizdeck_here;
#                their libraries, target files and pkg-config files)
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
# (which draw with the stand-ins and come with them) under their own. A
# program marked MANUAL gets a manual page made from its --help and
# --version by help2man (cmake/manual_pages.cmake), in a native build.
function(ebook_program target installed_name)
  cmake_parse_arguments(ARG "MANUAL" "" "" ${ARGN})
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME ${installed_name} COMPONENT Programs)
  # Stripped as install(TARGETS) strips (cmake --install --strip, CPack).
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${installed_name}\")
    endif()" COMPONENT Programs)
  if(ARG_MANUAL)
    set_property(GLOBAL APPEND PROPERTY EBOOK_MANUAL_PROGRAMS ${target})
  endif()
endfunction()

#             target      installed name
ebook_program(serialchat  ebook-serialchat)
ebook_program(send        ebook-send)
ebook_program(recv        ebook-recv)
ebook_program(portspeed   ebook-portspeed)
if(GX_HOST_COMPONENTS)
  ebook_program(gxtool     gxtool     MANUAL)
  ebook_program(studycheck studycheck MANUAL)
endif()

# The files the host tools read at run time (ebook_shipped_file, in the
# folder that holds them), under share/ebook-device-tools/.
get_property(shipped GLOBAL PROPERTY EBOOK_SHIPPED_FILES)
foreach(file IN LISTS shipped)
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/ebook-device-tools
    COMPONENT Programs)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/manual_pages.cmake)

# The installed libraries and their install components. What each needs is
# read from its own target (derive_library_needs below), where CMake is told
# it once: our libraries and the packages (imported targets <P>::<P>) it
# links. The third column names what a library needs besides in a build
# with the stand-ins, where its target does not link it.
#
# Every .pc file and CMake target states all it needs, so that names given
# in any order link, with or without --static: our libraries and the
# packages in Requires (pkg-config puts each library before what it needs),
# and, in Libs, the C++ runtime of a library that is not a device module
# (these are static libraries: a C program linking one always needs it).
# In a build with the stand-ins, a deliverable needs the stand-ins of the
# components it calls, so that one name brings in a module with them
# (ebook-glyphtext: glyphtext, gxcore_host, FreeType, the C++ runtime). A
# device build (GX_HOST_COMPONENTS=OFF) has no stand-ins: there a
# deliverable names only its own kind, and the application links its own
# components.
#
# The .pc files name each package (EBOOK_PC_<package>).
set(EBOOK_PC_JPEG libjpeg)
set(EBOOK_PC_PNG libpng)
set(EBOOK_PC_ZLIB zlib)
set(EBOOK_PC_Freetype freetype2)

function(ebook_library name component)
  set_property(GLOBAL APPEND PROPERTY EBOOK_LIBRARIES_${component} ${name})
  set_property(GLOBAL PROPERTY EBOOK_COMPONENT_${name} ${component})
  if(GX_HOST_COMPONENTS)
    set_property(GLOBAL PROPERTY EBOOK_HOST_NEEDS_${name} ${ARGN})
  endif()
endfunction()

# The readers of study data as a host program uses them: chapter index names
# taken as given (relative to the working folder, or absolute) instead of
# under the device's data directory, which a PC does not have. The same
# sources as quizdeck (studycheck builds them this way too).
if(GX_HOST_COMPONENTS AND NOT TARGET quizdeck_here)
  add_quizdeck_variant(quizdeck_here "")
endif()

#             library       component    needs besides, with the stand-ins
ebook_library(dibfile       Development)
ebook_library(photofile     Development)
ebook_library(glyphtext     Development)
ebook_library(tilesheet     Development)
ebook_library(quizdeck      Development  content_host)
ebook_library(devnode       Development)
if(GX_HOST_COMPONENTS)
  ebook_library(gxcore_host   Host)
  ebook_library(gxpng_host    Host)
  ebook_library(content_host  Host)
  ebook_library(quizdeck_here Host         content_host)
endif()

# Sets EBOOK_USES_<name>, EBOOK_PACKAGES_<name> and EBOOK_CXX_RUNTIME_<name>
# in the caller's scope from the target <name>.
function(derive_library_needs name)
  get_target_property(links ${name} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  get_property(host_needs GLOBAL PROPERTY EBOOK_HOST_NEEDS_${name})
  set(uses "")
  set(packages "")
  foreach(link IN LISTS links host_needs)
    get_property(link_component GLOBAL PROPERTY EBOOK_COMPONENT_${link})
    set(package "")
    if(link MATCHES "^([A-Za-z0-9_]+)::([A-Za-z0-9_]+)$")
      if(CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
        set(package ${CMAKE_MATCH_1})
      endif()
    endif()
    if(package AND DEFINED EBOOK_PC_${package})
      list(APPEND packages ${package})
    elseif(link_component)
      list(APPEND uses ${link})
    else()
      message(FATAL_ERROR "install: ${name} links ${link}, which is neither an installed "
        "library nor a package of EBOOK_PC_<package>")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES uses)
  list(REMOVE_DUPLICATES packages)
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
  set(runtime "")
  if(EBOOK_CXX_RUNTIME_${name})
    list(APPEND links stdc++ m)
    set(runtime " -lstdc++ -lm")
  endif()
  list(JOIN requires " " requires)

  set(description "${EBOOK_DESCRIPTION_${component}}")
  if(DEFINED EBOOK_DESCRIPTION_${name})
    set(description "${EBOOK_DESCRIPTION_${name}}")
  endif()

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
    "Description: ${description}\n"
    "Version: ${PROJECT_VERSION}\n"
    "Requires: ${requires}\n"
    "Cflags: -I\${includedir}\n"
    "Libs: -L\${libdir} -l${name}${runtime}\n")
  install(CODE "
    set(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${template}\" \"${PROJECT_BINARY_DIR}/install/ebook-${name}.pc\" @ONLY)"
    COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/install/ebook-${name}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${component})
endfunction()

set(EBOOK_DESCRIPTION_Development "E-book device module")
set(EBOOK_DESCRIPTION_Host "Host stand-in of the e-book application's components")
set(EBOOK_DESCRIPTION_quizdeck_here
  "E-book study data readers for a host: chapter index names taken as given")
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
