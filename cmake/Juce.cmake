# Brings JUCE 8.0.6 (Debian's source package, unpacked into the build tree) into the build.
set(BRASSWICK_JUCE_ROOT "${CMAKE_BINARY_DIR}/_deps" CACHE PATH "Where the JUCE source is unpacked")
set(BRASSWICK_JUCE_DIR "${BRASSWICK_JUCE_ROOT}/JUCE")

# A no-op when the tree is there and patched; reconfigure after editing a patch.
execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/get-juce.sh" "${BRASSWICK_JUCE_ROOT}"
                RESULT_VARIABLE juce_fetch_result)
if(NOT juce_fetch_result EQUAL 0)
    message(FATAL_ERROR "scripts/get-juce.sh failed (${juce_fetch_result})")
endif()

# juceaide is configured by a nested CMake run that sees none of our target definitions: hand it the
# system-library switches through the environment, then restore the environment.
set(_brasswick_saved_cxxflags "$ENV{CXXFLAGS}")
set(_brasswick_saved_ldflags "$ENV{LDFLAGS}")
set(ENV{CXXFLAGS} "$ENV{CXXFLAGS} -DJUCE_INCLUDE_ZLIB_CODE=0 -DJUCE_INCLUDE_PNGLIB_CODE=0 -DJUCE_INCLUDE_JPEGLIB_CODE=0")
set(ENV{LDFLAGS} "$ENV{LDFLAGS} -Wl,--no-as-needed -lz -lpng -ljpeg")
# A juceaide tree left half-configured by a failed run would be reused as it is.
if(EXISTS "${CMAKE_BINARY_DIR}/juce/tools" AND NOT EXISTS "${CMAKE_BINARY_DIR}/juce/tools/JUCEToolsExport.cmake")
    file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/juce/tools")
endif()
add_subdirectory("${BRASSWICK_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)
set(ENV{CXXFLAGS} "${_brasswick_saved_cxxflags}")
set(ENV{LDFLAGS} "${_brasswick_saved_ldflags}")
