# Sanitized trees (scripts/sanitize.sh): every target of the tree, JUCE included, is built with the
# chosen sanitizers. Flags go through CMAKE_*_FLAGS rather than the environment so that JUCE's
# build helper (juceaide, configured by a nested CMake run) stays an ordinary program.
set(BRASSWICK_SANITIZE "" CACHE STRING "Sanitizers for the whole tree: address,undefined or thread")
option(BRASSWICK_FUZZ "Build the libFuzzer targets (clang, with BRASSWICK_SANITIZE=address,undefined)" OFF)

if(BRASSWICK_SANITIZE)
    if(NOT BRASSWICK_SANITIZE MATCHES "^(address,undefined|undefined,address|address|undefined|thread)$")
        message(FATAL_ERROR "BRASSWICK_SANITIZE must be address,undefined or thread, not '${BRASSWICK_SANITIZE}'")
    endif()
    set(_brasswick_sanitize "-fsanitize=${BRASSWICK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -g")
    # GCC's "undefined" leaves out float-to-int conversions of NaN and out-of-range values.
    if(BRASSWICK_SANITIZE MATCHES "undefined")
        string(APPEND _brasswick_sanitize " -fsanitize=float-cast-overflow")
    endif()
    if(BRASSWICK_FUZZ)
        if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            message(FATAL_ERROR "BRASSWICK_FUZZ needs clang (libFuzzer)")
        endif()
        # Coverage for every object; only the fuzz targets link libFuzzer's main().
        string(APPEND _brasswick_sanitize " -fsanitize=fuzzer-no-link")
    endif()
    foreach(_lang C CXX)
        string(APPEND CMAKE_${_lang}_FLAGS " ${_brasswick_sanitize}")
    endforeach()
    foreach(_kind EXE SHARED MODULE)
        string(APPEND CMAKE_${_kind}_LINKER_FLAGS " ${_brasswick_sanitize}")
    endforeach()
    message(STATUS "Sanitizers: ${_brasswick_sanitize}")
elseif(BRASSWICK_FUZZ)
    message(FATAL_ERROR "BRASSWICK_FUZZ needs BRASSWICK_SANITIZE=address,undefined")
endif()
