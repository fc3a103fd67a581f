# Toolchain for JUCE's juceaide, which the cross-build compiles for the build machine in a nested
# CMake run. That run drops LDFLAGS when cross-compiling, so the system image/compression libraries
# (Debian's JUCE source has no bundled copies) are named here; scripts/windows/build.sh hands this
# file over through the CMAKE_TOOLCHAIN_FILE environment variable, which only the nested run reads.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-as-needed -lz -lpng -ljpeg")
