# Cross-compiles for 64-bit ARM (Debian's arm64: every Raspberry Pi from the
# 3 on, under a 64-bit system) with Debian's cross compiler and the arm64
# libraries of a multiarch system (g++-aarch64-linux-gnu, and libc6,
# libstdc++6, libncurses-dev and libgtest-dev of :arm64):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Tests and their discovery run under qemu-user (qemu-user-static).
set(QORVIN_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# The oldest core of an arm64 Pi (the Pi 3's), so that no newer instruction
# slips in unseen.
set(QORVIN_QEMU qemu-aarch64-static)
set(QORVIN_QEMU_CPU cortex-a53)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
