# The router's processor: 32-bit big-endian MIPS-I.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mips-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mips-linux-gnu-g++)

# scripts/device-libraries builds libmd and libiw into this folder.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH repository)
set(libraries ${repository}/build/device/libraries)

set(CMAKE_C_FLAGS_INIT "-march=mips1 -mfp32 -isystem ${libraries}/include")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT} -Wno-psabi")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${libraries}/lib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")
set(CMAKE_BUILD_RPATH ${libraries}/lib)

# The emulator cannot enter the tests' sandbox by itself.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${repository}/tests/support/sandbox qemu-mips -L /usr/mips-linux-gnu)
