# Cross-building for the e-book device: 32-bit little-endian MIPS, Linux.
#
#   cmake -S . -B build-mipsel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mipsel.cmake \
#         -DCROSS_FIND_ROOT=/path/to/mipsel/libraries
#
# The compiler is Debian's g++-mipsel-linux-gnu. The mipsel libraries cannot
# come through multiarch on a machine whose amd64 libraries carry security
# updates, so `make cross-test` unpacks them into build-mipsel/sysroot
# (scripts/cross-deps.sh) and passes that folder as CROSS_FIND_ROOT. The cache
# variables a device team changes are described in cross-linux.cmake beside
# this file.
set(CROSS_TRIPLET mipsel-linux-gnu)
set(CROSS_QEMU qemu-mipsel)
set(CMAKE_SYSTEM_PROCESSOR mipsel)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
