# Cross-compiling for 64-bit Windows with MinGW-w64, the POSIX-threads flavour of Debian's
# g++-mingw-w64-x86-64-posix (std::thread and std::mutex need it):
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DNESTWRIGHT_WINDOWS_QT="$(scripts/build-windows-qt)" \
#         -DNESTWRIGHT_GTEST_SOURCE_DIR=/usr/src/googletest
#
# NESTWRIGHT_WINDOWS_QT names the Qt built for Windows by scripts/build-windows-qt; its moc,
# rcc and uic are the Linux Qt's, of the same version. Without it, -DNESTWRIGHT_WITH_QT=OFF
# builds what needs no Qt. Programs are linked statically, so that they need no MinGW DLL
# beside them; Qt's DLLs go beside the programs that use them. Where wine64 is installed,
# the tests run under it (ctest), in a wine prefix of their own inside the build folder, with
# no display and nothing asked (see scripts/run-windows-tests).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NESTWRIGHT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NESTWRIGHT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NESTWRIGHT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${NESTWRIGHT_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW tree alone; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${NESTWRIGHT_MINGW_TRIPLE})
set(NESTWRIGHT_WINDOWS_QT "${NESTWRIGHT_WINDOWS_QT}" CACHE PATH
    "Qt built for Windows, from scripts/build-windows-qt")
# CMake's checks of the compiler run in projects of their own, which see the cache of this one
# only through this list.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NESTWRIGHT_WINDOWS_QT)
if(NESTWRIGHT_WINDOWS_QT)
    list(APPEND CMAKE_FIND_ROOT_PATH ${NESTWRIGHT_WINDOWS_QT})
    list(APPEND CMAKE_PREFIX_PATH ${NESTWRIGHT_WINDOWS_QT})
    # The tools that run during the build (moc, rcc, uic) are the Linux Qt's.
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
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
    # Wine hands a program none of the Linux side's QT_* variables, and gives it each WINEQT_*
    # one without its WINE. The programs find Qt's DLLs through WINEPATH, which wine puts
    # before PATH, and Qt finds its plugins beside them. The window tests draw offscreen,
    # where Qt reads the fonts of a folder: wine's own, which hold the MS Sans Serif of
    # Windows.
    set(qt_environment)
    if(NESTWRIGHT_WINDOWS_QT)
        set(qt_environment "WINEPATH=Z:${NESTWRIGHT_WINDOWS_QT}/bin"
            "WINEQT_QPA_FONTDIR=Z:/usr/share/wine/fonts")
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env -u DISPLAY -u WAYLAND_DISPLAY "WINEPREFIX=${NESTWRIGHT_WINEPREFIX}" WINEARCH=win64 WINEDEBUG=-all
            "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d" ${qt_environment}
            ${NESTWRIGHT_WINE})
endif()
