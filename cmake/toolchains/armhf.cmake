# Cross-building for the ARM board: 32-bit ARM, hard-float, Linux.
#
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armhf.cmake
#
# On Debian the defaults need nothing more: the compiler is
# g++-arm-linux-gnueabihf, the libraries come through multiarch
# (libjpeg62-turbo-dev:armhf and the others, see scripts/cross-deps.sh) and
# tests run under qemu-arm. The cache variables a device team changes are
# described in cross-linux.cmake beside this file.
set(CROSS_TRIPLET arm-linux-gnueabihf)
set(CROSS_QEMU qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
