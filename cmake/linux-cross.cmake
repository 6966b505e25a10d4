# What the toolchain files for Linux on another processor share; each sets
# QORVIN_CROSS_TRIPLET (the GNU triplet, which is also Debian's multiarch
# directory), CMAKE_SYSTEM_PROCESSOR, QORVIN_QEMU and QORVIN_QEMU_CPU first.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QORVIN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QORVIN_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QORVIN_CROSS_TRIPLET})

# No sysroot: the target's headers and libraries are Debian's multiarch
# packages, beside the build machine's own. pkg-config reads the target's
# .pc files only.
set(ENV{PKG_CONFIG_LIBDIR}
    /usr/lib/${QORVIN_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The target's programs run under qemu-user. Without -L: qemu would take
# every absolute path, / included, from the prefix, and a walk from / a
# name at a time would see that tree; the loader and libraries are found
# in their multiarch places as they are.
find_program(QORVIN_QEMU_PROGRAM NAMES ${QORVIN_QEMU})
if(QORVIN_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QORVIN_QEMU_PROGRAM} -cpu ${QORVIN_QEMU_CPU})
endif()
