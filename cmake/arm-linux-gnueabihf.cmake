# Cross-compiles for 32-bit ARM (Debian's armhf: ARMv7 with hardware floating
# point, so the Raspberry Pi 2 and later under a 32-bit system; the Pi 1 and
# Zero are ARMv6 and cannot run it) with Debian's cross compiler and the
# armhf libraries of a multiarch system (g++-arm-linux-gnueabihf, and libc6,
# libstdc++6, libncurses-dev and libgtest-dev of :armhf):
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
# Tests and their discovery run under qemu-user (qemu-user-static).
set(QORVIN_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
# The Pi 2's core: qemu's default would take instructions of later ones.
set(QORVIN_QEMU qemu-arm-static)
set(QORVIN_QEMU_CPU cortex-a7)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
