# Debian packages of the installed tree, made by CPack (make package):
#
#   ebook-device-tools      the host tools: gxtool and studycheck with their
#                           manual pages and shipped files, the serial console
#                           programs as ebook-*            (component Programs)
#   libebook-device-dev     headers, static libraries, stand-ins, pkg-config
#                           and CMake files of the modules for one target
#                           (components Development and Host)
#
# One -dev package per target architecture (amd64, armhf, mipsel), built in
# the native or cross build of that target and installed beside the others
# (Multi-Arch: same): everything that differs between architectures lies
# under the arch-qualified library folder, lib/<triplet>/, which a build
# configured with CMAKE_INSTALL_PREFIX=/usr chooses (CMakeLists.txt);
# headers and documents are the same bytes in each. A cross build makes the -dev package only: the tools package is the
# build machine's.
#
# The package of each install component is told in one table below.

# The Debian architecture of the build's target.
set(EBOOK_DEB_ARCH_x86_64-linux-gnu amd64)
set(EBOOK_DEB_ARCH_arm-linux-gnueabihf armhf)
set(EBOOK_DEB_ARCH_mipsel-linux-gnu mipsel)
if(DEFINED EBOOK_DEB_ARCH_${CMAKE_LIBRARY_ARCHITECTURE})
  set(EBOOK_DEB_ARCH ${EBOOK_DEB_ARCH_${CMAKE_LIBRARY_ARCHITECTURE}})
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE EBOOK_DEB_ARCH
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

set(EBOOK_DEB_MAINTAINER "E-book device tools maintainers <maintainers@ebook-device-tools.org>")
set(EBOOK_DEB_VERSION ${PROJECT_VERSION})

#                   package name        components        section
set(EBOOK_DEB_tools ebook-device-tools  Programs          graphics)
set(EBOOK_DEB_dev   libebook-device-dev Development|Host  libdevel)

set(EBOOK_DEB_GROUPS dev)
if(NOT CMAKE_CROSSCOMPILING)
  list(PREPEND EBOOK_DEB_GROUPS tools)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ebook-device-tools)
set(CPACK_PACKAGE_VENDOR "E-book device tools")
set(CPACK_PACKAGE_VERSION ${EBOOK_DEB_VERSION})
set(CPACK_PACKAGE_CONTACT "${EBOOK_DEB_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${EBOOK_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${EBOOK_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ebook-device-tools.org/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_COMPONENTS_ALL "")
foreach(group IN LISTS EBOOK_DEB_GROUPS)
  list(GET EBOOK_DEB_${group} 0 package)
  list(GET EBOOK_DEB_${group} 1 components)
  string(REPLACE "|" ";" components "${components}")
  list(GET EBOOK_DEB_${group} 2 section)
  string(TOUPPER ${group} GROUP)
  list(APPEND CPACK_COMPONENTS_ALL ${components})
  foreach(component IN LISTS components)
    string(TOUPPER ${component} COMPONENT)
    set(CPACK_COMPONENT_${COMPONENT}_GROUP ${group})
  endforeach()
  set(CPACK_DEBIAN_${GROUP}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${GROUP}_PACKAGE_SECTION ${section})

  # Debian's documents of a package: its copyright and changelog, the same
  # bytes on every architecture.
  set(doc ${PROJECT_BINARY_DIR}/debian/${package})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${doc}/copyright COPYONLY)
  file(WRITE ${doc}/changelog
    "${package} (${EBOOK_DEB_VERSION}) unstable; urgency=medium\n\n"
    "  * Release ${EBOOK_DEB_VERSION}.\n\n"
    " -- ${EBOOK_DEB_MAINTAINER}  Sun, 13 Dec 2026 00:00:00 +0000\n")
  execute_process(COMMAND gzip -9nf ${doc}/changelog)
  list(GET components 0 first_component)
  install(FILES ${doc}/copyright ${doc}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${first_component})
endforeach()

# The first line of a description is the package's summary.
#
# The tools: their library dependencies found by dpkg-shlibdeps, and the
# font the page renderer draws with (recommended: Debian keeps programs from
# depending on X font packages; without it studycheck says it cannot open the
# page font).
set(CPACK_DEBIAN_TOOLS_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "xfonts-unifont")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
  "serial console tools and study data tools of the e-book device
gxtool loads BMP, JPEG and PNG pictures, fonts and sprite sheets with the
device's graphics library; studycheck checks and previews study data as the
device reads it. The serial console programs are installed as
ebook-serialchat, ebook-send, ebook-recv and ebook-portspeed.")

# The modules: what their pkg-config and CMake files name, for the same
# architecture (Multi-Arch: same makes a plain dependency mean that).
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "libjpeg62-turbo-dev | libjpeg-dev, libpng-dev, zlib1g-dev, libfreetype-dev, libstdc++-12-dev | libstdc++-dev")
# CPack writes no Multi-Arch field: a script adds it to the packages named
# here once they are built (cmake/debian/multiarch_same.cmake). Only a tree
# configured for /usr, whose libraries lie in the arch-qualified folder, is
# co-installable; a package made from another (the suite's, for /usr/local)
# installs under /usr/lib/ and is left without the field.
if(CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_INSTALL_LIBDIR STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
  set(CPACK_EBOOK_MULTIARCH_SAME libebook-device-dev)
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/multiarch_same.cmake)
endif()
set(CPACK_DEBIAN_DEV_DESCRIPTION
  "e-book device modules and their host stand-ins (development files)
The graphics, study content and device node modules that the e-book
device's C application links, as static libraries with their headers,
pkg-config files (ebook-<name>) and CMake package (ebook_device_tools),
and the host stand-ins of the application's components.")

include(CPack)
