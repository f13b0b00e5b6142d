# Cross build for 64-bit ARM Linux with Debian's cross compiler and the :arm64 multiarch libraries
# (scripts/deps.sh installs both). Programs built with it run here under qemu-aarch64-static.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# A machine without them stops here, before CMake's own checks bury the reason.
foreach(needed /usr/bin/aarch64-linux-gnu-g++ /usr/lib/aarch64-linux-gnu/libSDL2_ttf.so
               /usr/lib/aarch64-linux-gnu/libsqlite3.so /usr/lib/aarch64-linux-gnu/libpng.so)
  if(NOT EXISTS ${needed})
    message(FATAL_ERROR "${needed} is missing: run scripts/prepare.sh arm64")
  endif()
endforeach()
