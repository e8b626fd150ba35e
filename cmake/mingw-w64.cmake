# Cross-compiling for 64-bit Windows with MinGW-w64, the POSIX-threads flavour of Debian's
# g++-mingw-w64-x86-64-posix (std::thread and std::mutex need it):
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DNESTWRIGHT_WITH_QT=OFF -DNESTWRIGHT_GTEST_SOURCE_DIR=/usr/src/googletest
#
# Programs are linked statically, so that they need no MinGW DLL beside them. Where wine64 is
# installed, the tests run under it (ctest), in a wine prefix of their own inside the build
# folder, with no display and nothing asked (see scripts/run-windows-tests).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NESTWRIGHT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NESTWRIGHT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NESTWRIGHT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NESTWRIGHT_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW tree alone; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${NESTWRIGHT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(NESTWRIGHT_WINE wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NESTWRIGHT_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    # WINEDLLOVERRIDES leaves out the .NET and browser runtimes, whose installers would ask,
    # and the menu builder, which would put wine's entries into the desktop's menus.
    set(NESTWRIGHT_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH
        "The wine prefix the tests run in")
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env -u DISPLAY -u WAYLAND_DISPLAY "WINEPREFIX=${NESTWRIGHT_WINEPREFIX}" WINEARCH=win64 WINEDEBUG=-all
            "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d" ${NESTWRIGHT_WINE})
endif()
