# Cross-builds for Debian's 32-bit ARM hard-float target with the multiarch packages
# installed on the build machine itself (dpkg --add-architecture armhf), so the target's
# headers and libraries live under / next to the host's and no sysroot is involved.
# Executables built for the target run through qemu-user, which is what lets CTest run
# the suites on an x86 machine.
#
#   cmake -S . -B build/armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
#
# CMAKE_PREFIX_PATH is left alone: a caller may pass one (an installed Tolvane, say),
# and nothing here needs a prefix beyond the system's.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(TOLVANE_TARGET_TRIPLET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${TOLVANE_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TOLVANE_TARGET_TRIPLET}-g++)
# Makes find_library() and find_package() look in /usr/lib/arm-linux-gnueabihf and never
# in the host's multiarch directory.
set(CMAKE_LIBRARY_ARCHITECTURE ${TOLVANE_TARGET_TRIPLET})

# pkg-config's default search must cover the target's .pc files instead of the host's,
# whose libzip.pc would hand out x86-64 libraries. PKG_CONFIG_PATH stays the caller's,
# like CMAKE_PREFIX_PATH, and so does a PKG_CONFIG_LIBDIR set on purpose.
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
    set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${TOLVANE_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
endif()

# Qt's CMake packages name their tools (moc, rcc; for Qt 6 also the QML type registrar
# and cache generator) by path under /usr/lib/qt5/bin or /usr/lib/qt6/libexec, where the
# host's qtbase5-dev-tools, qt6-base-dev-tools and qt6-declarative-dev-tools install
# theirs; those generate code for any target. Debian's armhf Qt 6 is built natively, so
# its packages ask for no QT_HOST_PATH.

find_program(TOLVANE_QEMU_ARM NAMES qemu-arm-static qemu-arm)
if(TOLVANE_QEMU_ARM)
    # -L / points the emulator at the armhf loader and libraries that multiarch
    # installed under /, as QEMU_LD_PREFIX=/ would.
    set(CMAKE_CROSSCOMPILING_EMULATOR "${TOLVANE_QEMU_ARM};-L;/")
endif()
