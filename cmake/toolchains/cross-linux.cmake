# What the Linux cross-builds share; included by armhf.cmake and mipsel.cmake,
# which set CROSS_TRIPLET (the GNU triplet, also the multiarch folder name),
# CROSS_QEMU (the qemu-user program of the processor) and
# CMAKE_SYSTEM_PROCESSOR first.
#
# Cache variables a device team sets for its own toolchain and libraries:
#
#   CROSS_COMPILER_PREFIX  prefix of the compiler programs; gcc and g++ are
#                          appended. Default "<triplet>-" (Debian's cross
#                          compilers on the PATH), e.g. /opt/sdk/bin/mipsel-linux-
#   CROSS_SYSROOT          a complete root file system of the target (C
#                          library included), given to the compiler as
#                          --sysroot. Default empty: the compiler's own C
#                          library (Debian keeps it under /usr/<triplet>).
#   CROSS_FIND_ROOT        the folders (a CMake list) under which the target's
#                          libraries, headers, CMake packages and pkg-config
#                          files are looked for, each laid out as a root file
#                          system (usr/include, usr/lib/<triplet>, lib/...).
#                          Default: CROSS_SYSROOT, or "/" without one (Debian
#                          multiarch: /usr/lib/<triplet>).
#   CROSS_EMULATOR         the command line (a CMake list) that runs a target
#                          program here; ctest and the tests that start
#                          programs use it. Default empty: qemu-user with the
#                          C library root (-L) and, as LD_LIBRARY_PATH, the C
#                          library's folder followed by the library folders of
#                          CROSS_FIND_ROOT. NONE: no emulator, the build only
#                          (tests cannot run).
#
# Programs are always taken from the build machine; libraries, headers and
# packages only from the find roots, so that a library or header of the build
# machine is never picked up silently.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${CROSS_TRIPLET})

set(CROSS_COMPILER_PREFIX "${CROSS_TRIPLET}-" CACHE STRING
  "Prefix of the cross compiler programs (gcc and g++ are appended)")
set(CROSS_SYSROOT "" CACHE PATH
  "Complete target root given to the compiler as --sysroot (empty: the compiler's own)")
set(CROSS_FIND_ROOT "" CACHE STRING
  "Folders holding the target's libraries and headers (empty: CROSS_SYSROOT, or / for multiarch)")
set(CROSS_EMULATOR "" CACHE STRING
  "Command line running target programs (empty: qemu-user; NONE: no emulator)")
# try_compile projects are configured with the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  CROSS_COMPILER_PREFIX CROSS_SYSROOT CROSS_FIND_ROOT CROSS_EMULATOR)

set(CMAKE_C_COMPILER ${CROSS_COMPILER_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${CROSS_COMPILER_PREFIX}g++)
if(CROSS_SYSROOT)
  set(CMAKE_SYSROOT ${CROSS_SYSROOT})
  set(_cross_libc_root ${CROSS_SYSROOT})
else()
  set(_cross_libc_root /usr/${CROSS_TRIPLET})
endif()

if(CROSS_FIND_ROOT)
  set(_cross_roots ${CROSS_FIND_ROOT})
elseif(CROSS_SYSROOT)
  set(_cross_roots ${CROSS_SYSROOT})
else()
  set(_cross_roots /)
endif()
set(CMAKE_FIND_ROOT_PATH ${_cross_roots})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The library folders of the find roots: the linker needs them to resolve the
# libraries that the found libraries need in turn (libpng needs libz), and
# the emulator's dynamic loader to find them at run time.
# The C library's own folder comes first: the dynamic loader that the
# emulator starts (from the -L root) only works with the C library of its own
# build, and the build machine's loader cache may name another one (Debian's
# libc6:armhf beside the cross compiler's C library).
set(_cross_lib_dirs ${_cross_libc_root}/lib)
set(_cross_loader_path ${_cross_libc_root}/lib)
set(_cross_pkgconfig_path "")
foreach(root IN LISTS _cross_roots)
  string(REGEX REPLACE "/$" "" root "${root}")
  set(_dirs ${root}/lib/${CROSS_TRIPLET} ${root}/usr/lib/${CROSS_TRIPLET})
  list(APPEND _cross_lib_dirs ${_dirs})
  list(APPEND _cross_loader_path ${_dirs})
  if(root) # not the build machine's own root
    # Headers are searched as the compiler searches a multiarch root:
    # architecture-specific ones (jconfig.h) first.
    foreach(lang C CXX)
      list(APPEND CMAKE_${lang}_STANDARD_INCLUDE_DIRECTORIES
        ${root}/usr/include/${CROSS_TRIPLET} ${root}/usr/include)
    endforeach()
  endif()
  list(APPEND _cross_pkgconfig_path
    ${root}/usr/lib/${CROSS_TRIPLET}/pkgconfig ${root}/usr/lib/pkgconfig ${root}/usr/share/pkgconfig)
endforeach()
foreach(dir IN LISTS _cross_lib_dirs)
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
endforeach()

# pkg-config reads only the target's .pc files. With a single separate root
# their paths are taken relative to it.
string(REPLACE ";" ":" _cross_pkgconfig_path "${_cross_pkgconfig_path}")
set(ENV{PKG_CONFIG_LIBDIR} "${_cross_pkgconfig_path}")
list(LENGTH _cross_roots _cross_root_count)
if(_cross_root_count EQUAL 1 AND NOT _cross_roots STREQUAL "/")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${_cross_roots}")
else()
  unset(ENV{PKG_CONFIG_SYSROOT_DIR})
endif()

if(CROSS_EMULATOR STREQUAL "NONE")
  unset(CMAKE_CROSSCOMPILING_EMULATOR)
elseif(CROSS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_EMULATOR})
else()
  string(REPLACE ";" ":" _cross_loader_path "${_cross_loader_path}")
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CROSS_QEMU} -L ${_cross_libc_root} -E LD_LIBRARY_PATH=${_cross_loader_path})
endif()
