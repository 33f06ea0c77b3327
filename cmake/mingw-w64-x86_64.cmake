# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads
# flavour, whose libstdc++ has std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

# Libraries and headers come from the MinGW tree and from the cross-built
# dependencies in PCB_WINDOWS_PREFIX; programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${triple} ${PCB_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see only the Windows libraries, never the build machine's.
if(PCB_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${PCB_WINDOWS_PREFIX}/lib/pkgconfig:/usr/${triple}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# The cross-built dependencies carry their own CMake configs: OpenCV's names
# its static libraries with the version (opencv_core460), which the
# project's FindOpenCV fallback for Debian's split packages does not know.
set(CMAKE_FIND_PACKAGE_PREFER_CONFIG ON)
# Debian's MinGW zlib has an import library but no zlib1.dll to go with it.
set(ZLIB_USE_STATIC_LIBS ON)
# The checks CMake compiles on the way look in the same places.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PCB_WINDOWS_PREFIX)
