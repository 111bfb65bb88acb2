# The board's build: Debian's cross compiler for armel (ARMv5, soft float, the XScale/PXA board)
# over the board's libraries, Debian's armel packages unpacked into a folder of their own,
# LU_BOARD_ROOT (scripts/build-board.sh fills it). Qt's own tools (moc, rcc, lrelease) are those
# of the build machine; the generators that the build runs (the icon set, the delivered icon
# index) are built for the board and run under qemu-user, with the board's Qt and libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

if(NOT LU_BOARD_ROOT)
    message(FATAL_ERROR "armel-linux: give the folder of the board's libraries as -DLU_BOARD_ROOT=<folder>")
endif()
# The compiler's checks build in projects of their own, which see only what is passed on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LU_BOARD_ROOT)

# Libraries, headers and CMake packages come from the board's folder, programs from the build
# machine. The compiler keeps its own C and C++ libraries (those of the cross toolchain, of the
# same versions as the board's); the linker finds the libraries that the board's libraries need
# in the board's folder.
set(CMAKE_FIND_ROOT_PATH ${LU_BOARD_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(_rpath_link "-Wl,-rpath-link,${LU_BOARD_ROOT}/lib/arm-linux-gnueabi:${LU_BOARD_ROOT}/usr/lib/arm-linux-gnueabi")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_rpath_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_rpath_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_rpath_link}")

set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
# Qt 6.4 takes the tools of moc and rcc from the build machine by itself, but not lrelease.
set(Qt6LinguistTools_DIR ${QT_HOST_PATH_CMAKE_DIR}/Qt6LinguistTools)

# qemu-user takes the board's files (its dynamic loader, libraries, Qt's plugins) from the
# board's folder and the rest (fonts) from the machine's own.
find_program(LU_QEMU_ARM NAMES qemu-arm qemu-arm-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LU_QEMU_ARM} -L ${LU_BOARD_ROOT})
