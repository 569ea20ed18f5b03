# Installs a build of the project into a fresh prefix, then configures,
# builds and runs the consumer project (this folder) against it, with the
# build's own compiler or cross toolchain. Run by ctest (see
# tests/CMakeLists.txt) as
#   cmake -DPROJECT_BUILD_DIR=... -DWORK_DIR=... -DGENERATOR=... -DBUILD_TYPE=...
#         -DLIBDIR=... -DC_COMPILER=... -DCXX_COMPILER=... -DSAMPLE_DATA=...
#         [-DTOOLCHAIN_FILE=... -DFIND_ROOTS=... -DCROSS_COMPILER_PREFIX=...
#          -DCROSS_SYSROOT=... -DCROSS_EMULATOR=...] -P build_and_run.cmake
# Lists arrive with "|" for ";".
cmake_minimum_required(VERSION 3.16)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${rc}): ${command}")
  endif()
endfunction()

foreach(var FIND_ROOTS CROSS_EMULATOR)
  string(REPLACE "|" ";" ${var} "${${var}}")
endforeach()
set(source_dir ${CMAKE_CURRENT_LIST_DIR})
set(build_dir ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

list(LENGTH FIND_ROOTS root_count)
if(TOOLCHAIN_FILE AND root_count EQUAL 1 AND NOT FIND_ROOTS STREQUAL "/")
  # The target's libraries are in a root of their own, against which
  # pkg-config resolves every path: the package must be inside that root, as
  # a device team installs into its sysroot (DESTDIR). The consumer gets a
  # root of its own that shows the target's one beside the package, so the
  # target's root is never written.
  set(root ${WORK_DIR}/root)
  file(MAKE_DIRECTORY ${root})
  file(GLOB entries RELATIVE ${FIND_ROOTS} ${FIND_ROOTS}/*)
  foreach(entry IN LISTS entries)
    file(CREATE_LINK ${FIND_ROOTS}/${entry} ${root}/${entry} SYMBOLIC)
  endforeach()
  set(prefix /ebook-consumer-prefix)
  set(ENV{DESTDIR} ${root})
  run(${CMAKE_COMMAND} --install ${PROJECT_BUILD_DIR} --prefix ${prefix})
  unset(ENV{DESTDIR})
  set(consumer_roots ${root})
  set(pkgconfig_dir ${root}${prefix}/${LIBDIR}/pkgconfig)
else()
  set(prefix ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${PROJECT_BUILD_DIR} --prefix ${prefix})
  set(consumer_roots ${FIND_ROOTS})
  set(pkgconfig_dir ${prefix}/${LIBDIR}/pkgconfig)
endif()

# Nothing generic in the shared folders of the prefix: programs named
# ebook-* (or the project's own gxtool and studycheck), libraries in
# lib/ebook-device/, the package files in their usual folders.
get_filename_component(prefix_root ${pkgconfig_dir}/../.. ABSOLUTE)
file(GLOB programs RELATIVE ${prefix_root}/bin ${prefix_root}/bin/*)
file(GLOB libdir_entries RELATIVE ${prefix_root}/${LIBDIR} ${prefix_root}/${LIBDIR}/*)
set(generic "")
foreach(program IN LISTS programs)
  if(NOT program MATCHES "^(ebook-.+|gxtool|studycheck)$")
    list(APPEND generic bin/${program})
  endif()
endforeach()
foreach(entry IN LISTS libdir_entries)
  if(NOT entry MATCHES "^(ebook-device|cmake|pkgconfig)$")
    list(APPEND generic ${LIBDIR}/${entry})
  endif()
endforeach()
file(GLOB pc_files RELATIVE ${pkgconfig_dir} ${pkgconfig_dir}/*)
list(FILTER pc_files EXCLUDE REGEX "^ebook-.+\\.pc$")
list(TRANSFORM pc_files PREPEND ${LIBDIR}/pkgconfig/)
list(APPEND generic ${pc_files})
if(generic)
  message(FATAL_ERROR "installed under names that may clash: ${generic}")
endif()

# Configures, builds and runs (ctest) the consumer project in `source`;
# further arguments are passed to its configuration.
function(build_and_test source build)
  set(args -S ${source} -B ${build} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix} ${ARGN})
  if(TOOLCHAIN_FILE)
    string(REPLACE ";" "\\;" roots "${consumer_roots}")
    string(REPLACE ";" "\\;" emulator "${CROSS_EMULATOR}")
    list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
      -DCROSS_COMPILER_PREFIX=${CROSS_COMPILER_PREFIX} -DCROSS_SYSROOT=${CROSS_SYSROOT}
      -DCROSS_FIND_ROOT=${roots} -DCROSS_EMULATOR=${emulator})
  else()
    list(APPEND args -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
  endif()
  run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${pkgconfig_dir} ${CMAKE_COMMAND} ${args})
  run(${CMAKE_COMMAND} --build ${build})
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --output-on-failure -V
    WORKING_DIRECTORY ${build} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the consumer in ${source} failed against the installed package")
  endif()
endfunction()

# The C++ consumer (CMake package and pkg-config), then the C one (CMake
# package, the installed headers alone as C11, and gcc with pkg-config).
build_and_test(${source_dir} ${build_dir})
build_and_test(${source_dir}/c ${WORK_DIR}/build-c)
# The examples of the README (examples/), run on the samples.
build_and_test(${source_dir}/../../examples ${WORK_DIR}/build-examples -DSAMPLE_DATA=${SAMPLE_DATA})
