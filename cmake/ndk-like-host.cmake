# The host's clang with the NDK's find isolation, to build the APK's CMake graph (android/app) here:
# packages, libraries and headers are looked up only under CMAKE_FIND_ROOT_PATH, a sysroot
# that holds zlib alone, as the NDK's sysroot holds zlib besides the C and C++ libraries. Whatever
# else the graph needs it must build itself, as under the NDK; a library it would find on this
# machine but not on a phone's sysroot fails the configure here too.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)

if(NOT GH_ISOLATED_SYSROOT)
  set(GH_ISOLATED_SYSROOT ${CMAKE_BINARY_DIR}/isolated-sysroot)
endif()
# Passed on to CMake's try-compile projects, which read this file again in a folder of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GH_ISOLATED_SYSROOT)
foreach(file include/zlib.h include/zconf.h)
  if(NOT EXISTS ${GH_ISOLATED_SYSROOT}/usr/${file})
    file(MAKE_DIRECTORY ${GH_ISOLATED_SYSROOT}/usr/include)
    file(CREATE_LINK /usr/${file} ${GH_ISOLATED_SYSROOT}/usr/${file} SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS ${GH_ISOLATED_SYSROOT}/usr/lib/libz.so)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libz.so OUTPUT_VARIABLE libz
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(MAKE_DIRECTORY ${GH_ISOLATED_SYSROOT}/usr/lib)
  file(CREATE_LINK ${libz} ${GH_ISOLATED_SYSROOT}/usr/lib/libz.so SYMBOLIC)
endif()

set(CMAKE_FIND_ROOT_PATH ${GH_ISOLATED_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Programs (ninja, a code generator) run on the build machine, as the NDK's toolchain also lets them.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# pkg-config sees only the sysroot's packages (none), not the machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${GH_ISOLATED_SYSROOT}/usr/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
