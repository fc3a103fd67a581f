# Cross toolchain: Windows x86-64 with Debian bookworm's mingw-w64 GCC 12 (posix threads), compiling
# against trixie's mingw-w64 12 headers and CRT (unpacked, not installed, by scripts/windows/get-deps.sh).
# Bookworm's mingw-w64 10 headers lack <d2d1_3.h>, which JUCE 8 always includes; trixie's compiler
# binaries need a newer glibc, so only the architecture-independent headers/CRT are taken from there.
#
# BRASSWICK_MINGW_SYSROOT: where the trixie packages were unpacked (holds usr/x86_64-w64-mingw32)
# BRASSWICK_MINGW_PREFIX:  cross-built libpng/libjpeg (and zlib's headers) in include/ and lib/
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(_triple x86_64-w64-mingw32)

set(CMAKE_C_COMPILER   ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER  ${_triple}-windres)
set(CMAKE_AR           ${_triple}-ar)
set(CMAKE_RANLIB       ${_triple}-ranlib)

# try_compile projects re-read this file: hand the two locations on (also through the environment,
# which the libpng/libjpeg builds use).
foreach(_var BRASSWICK_MINGW_SYSROOT BRASSWICK_MINGW_PREFIX)
    if(NOT ${_var} AND DEFINED ENV{${_var}})
        set(${_var} "$ENV{${_var}}")
    endif()
    if(NOT ${_var})
        message(FATAL_ERROR "${_var} is not set (scripts/windows/build.sh sets it)")
    endif()
endforeach()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRASSWICK_MINGW_SYSROOT BRASSWICK_MINGW_PREFIX)

set(_mingw "${BRASSWICK_MINGW_SYSROOT}/usr/${_triple}")
set(_gcc "/usr/lib/gcc/${_triple}/12-posix")
if(NOT EXISTS "${_mingw}/include/d2d1_3.h")
    message(FATAL_ERROR "no mingw-w64 12 headers in ${_mingw}")
endif()

# -nostdinc keeps bookworm's mingw-w64 10 headers out. include/ beside this file comes first: a few
# headers there wrap mingw-w64's (#include_next) to add declarations it lacks, or stand in for files
# Debian's JUCE source drops; then GCC's own headers, trixie's mingw-w64 headers and our prefix.
set(_shims "${CMAKE_CURRENT_LIST_DIR}/include")
set(_c_inc "-nostdinc -isystem ${_shims} -isystem ${_gcc}/include -isystem ${_gcc}/include-fixed -isystem ${_mingw}/include")
set(_cxx_inc "-nostdinc -isystem ${_shims} -isystem ${_gcc}/include/c++ -isystem ${_gcc}/include/c++/${_triple} -isystem ${_gcc}/include/c++/backward -isystem ${_gcc}/include -isystem ${_gcc}/include-fixed -isystem ${_mingw}/include")
set(_extra "-isystem ${BRASSWICK_MINGW_PREFIX}/include")
# mingw-w64 hides ID2D1DeviceContext3 and friends below NTDDI_WIN10_TH2; JUCE only sets _WIN32_WINNT.
set(_defs "-DNTDDI_VERSION=0x0A00000C")
# mingw-w64 has no Windows Media SDK error codes; nothing here reads WMA files.
string(APPEND _defs " -DJUCE_USE_WINDOWS_MEDIA_FORMAT=0")
# Big unity translation units can exceed the default COFF section limit.
set(CMAKE_C_FLAGS_INIT   "${_c_inc} ${_extra} ${_defs} -Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "${_cxx_inc} ${_extra} ${_defs} -Wa,-mbig-obj")

# Trixie's CRT and import libraries first (-B for crt2.o/dllcrt2.o), then our prefix; zlib's
# libz.a comes from bookworm's default library directory. Runtime libraries are linked statically so
# the module and the host need no MinGW DLLs.
set(_ld "-B${_mingw}/lib/ -L${_mingw}/lib -L${BRASSWICK_MINGW_PREFIX}/lib -static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_ld}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_ld}")
set(CMAKE_EXE_LINKER_FLAGS_INIT    "${_ld}")
# Release binaries without symbol tables (about half the module's size); MSVC keeps those in a PDB.
foreach(_kind SHARED MODULE EXE)
    set(CMAKE_${_kind}_LINKER_FLAGS_RELEASE_INIT "-s")
endforeach()

set(CMAKE_FIND_ROOT_PATH "${BRASSWICK_MINGW_PREFIX}" "${_mingw}" /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC ignores MSVC's #pragma comment(lib, ...): name the system libraries JUCE relies on. They go at
# the end of every link line, after the project's own libraries, together with zlib, which the static
# libpng needs after it.
set(_libs z d2d1 d3d11 dcomp dxgi dwrite dxguid dbghelp shell32 shlwapi advapi32 comctl32 comdlg32
    dwmapi imm32 user32 gdi32 kernel32 version winmm ws2_32 wininet uuid ole32 oleaut32 setupapi rpcrt4
    opengl32 strmiids mfuuid ksuser winhttp crypt32 iphlpapi usp10 uxtheme sapi)
list(TRANSFORM _libs PREPEND "-l")
string(JOIN " " _libs ${_libs})
set(CMAKE_C_STANDARD_LIBRARIES "${_libs}" CACHE STRING "Libraries linked into every C target")
set(CMAKE_CXX_STANDARD_LIBRARIES "${_libs}" CACHE STRING "Libraries linked into every C++ target")

# Windows executables that the build runs (JUCE's VST3 manifest helper) go through wine.
get_filename_component(_wine_run "${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows/wine-run.sh" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_wine_run};${CMAKE_BINARY_DIR}/wineprefix")
