# Steinberg's VST3 validator in extensive mode on the built bundle, as CTest test vst3_validator.
# The validator is built by scripts/vst3-validator.sh from the VST3 SDK archive in the shared
# third-party folder (checked against its pinned SHA-256), in a tree of its own under _deps.
set(BRASSWICK_THIRD_PARTY "$ENV{BRASSWICK_THIRD_PARTY}" CACHE PATH
    "Folder holding vst3sdk-3.7.14-validator.tar.xz (default: ../shared/third-party beside the repository)")
if(BRASSWICK_THIRD_PARTY)
    set(_brasswick_third_party "${BRASSWICK_THIRD_PARTY}")
else()
    get_filename_component(_brasswick_third_party "${PROJECT_SOURCE_DIR}/../shared/third-party" ABSOLUTE)
endif()
set(_brasswick_sdk_archive "${_brasswick_third_party}/vst3sdk-3.7.14-validator.tar.xz")
set(_brasswick_bundle "$<TARGET_FILE_DIR:Brasswick_VST3>/../../../Brasswick.vst3")

if(EXISTS "${_brasswick_sdk_archive}")
    set(BRASSWICK_VALIDATOR "${CMAKE_BINARY_DIR}/_deps/vst3sdk-validator-build/validator/validator")
    add_custom_command(
        OUTPUT "${BRASSWICK_VALIDATOR}"
        COMMAND ${CMAKE_COMMAND} -E env "BRASSWICK_THIRD_PARTY=${_brasswick_third_party}"
                bash "${PROJECT_SOURCE_DIR}/scripts/vst3-validator.sh" linux "${CMAKE_BINARY_DIR}/_deps"
        DEPENDS "${PROJECT_SOURCE_DIR}/scripts/vst3-validator.sh"
                "${PROJECT_SOURCE_DIR}/tools/vst3-validator/CMakeLists.txt"
                "${_brasswick_sdk_archive}"
        COMMENT "Building Steinberg's VST3 validator"
        VERBATIM)
    add_custom_target(vst3_validator ALL DEPENDS "${BRASSWICK_VALIDATOR}")
    add_test(NAME vst3_validator
        COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/run-validator.sh" -- "${BRASSWICK_VALIDATOR}" "${_brasswick_bundle}")
else()
    # A missing archive fails the test rather than skipping it: CI must never pass unvalidated.
    message(WARNING "no ${_brasswick_sdk_archive}: the vst3_validator test will fail (set BRASSWICK_THIRD_PARTY)")
    add_test(NAME vst3_validator
        COMMAND sh -c "echo 'VST3 SDK archive not found: ${_brasswick_sdk_archive}'; exit 1")
endif()
set_tests_properties(vst3_validator PROPERTIES LABELS host TIMEOUT 600)
