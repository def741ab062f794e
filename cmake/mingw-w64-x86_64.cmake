# Cross-compiles for x86_64 Windows with Debian's mingw-w64 (posix threads), for the game and for
# the dependencies scripts/make_windows.sh builds. ZALINDO_WINDOWS_DEPS names the folder they
# are installed in; tests run through Wine (cmake/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZALINDO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZALINDO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZALINDO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZALINDO_MINGW}-windres)
set(CMAKE_AR ${ZALINDO_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZALINDO_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Try-compiles see the same folder.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZALINDO_WINDOWS_DEPS)
if(NOT ZALINDO_WINDOWS_DEPS AND DEFINED ENV{ZALINDO_WINDOWS_DEPS})
    set(ZALINDO_WINDOWS_DEPS $ENV{ZALINDO_WINDOWS_DEPS})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${ZALINDO_MINGW})
if(ZALINDO_WINDOWS_DEPS)
    list(PREPEND CMAKE_FIND_ROOT_PATH ${ZALINDO_WINDOWS_DEPS})
    list(PREPEND CMAKE_PREFIX_PATH ${ZALINDO_WINDOWS_DEPS})
endif()
# Qt's tools (moc, rcc, uic) are the build machine's: Debian's Qt of the same version.
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()

# Programs are the build machine's; libraries, headers and packages the target's (the host's
# Qt tools come in through QT_HOST_PATH).
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Cross-built tests run under Wine, finding the dependencies' DLLs (Qt's) in their bin folders.
set(zalindo_dll_path)
foreach(deps IN LISTS ZALINDO_WINDOWS_DEPS)
    string(APPEND zalindo_dll_path "${deps}/bin:")
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh
                                  --dll-path=${zalindo_dll_path})
