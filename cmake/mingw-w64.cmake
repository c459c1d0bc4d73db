# Cross-compiling for Windows with Debian's MinGW-w64 toolchain; VYR_WIN_ARCH picks the processor:
# x86_64 (the default) or i686. The POSIX thread model of the compilers gives the standard library its
# threads and mutexes; the runtime libraries are linked in statically, so the program and its modules
# need no DLL beyond Windows' own.
if(NOT VYR_WIN_ARCH)
  set(VYR_WIN_ARCH x86_64)
endif()
if(NOT VYR_WIN_ARCH MATCHES "^(x86_64|i686)$")
  message(FATAL_ERROR "VYR_WIN_ARCH is x86_64 or i686, not '${VYR_WIN_ARCH}'")
endif()
set(VYR_WIN_ARCH ${VYR_WIN_ARCH} CACHE STRING "Windows processor: x86_64 or i686")
# The compiler checks CMake makes read this file again in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VYR_WIN_ARCH)

set(triplet ${VYR_WIN_ARCH}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${VYR_WIN_ARCH})
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_DLLTOOL ${triplet}-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
