# The Linux downloads, remade whenever either plug-in is rebuilt: the .deb and the .tar.gz
# (scripts/linux/make-packages.sh), and the checks that install and load them.
set(BRASSWICK_PACKAGE_DIR "${CMAKE_BINARY_DIR}/packages")
set(BRASSWICK_DEB "${BRASSWICK_PACKAGE_DIR}/brasswick-vst3_${PROJECT_VERSION}_amd64.deb")
set(BRASSWICK_TARBALL "${BRASSWICK_PACKAGE_DIR}/Brasswick-${PROJECT_VERSION}-linux-x64.tar.gz")
set(_brasswick_linux_scripts "${PROJECT_SOURCE_DIR}/scripts/linux")

add_custom_command(
    OUTPUT "${BRASSWICK_DEB}" "${BRASSWICK_TARBALL}"
    COMMAND bash "${_brasswick_linux_scripts}/make-packages.sh" "${CMAKE_BINARY_DIR}" "${BRASSWICK_PACKAGE_DIR}"
    DEPENDS Brasswick_VST3 Brasswick_LV2
            "${_brasswick_linux_scripts}/make-packages.sh"
            "${_brasswick_linux_scripts}/install.sh"
            "${_brasswick_linux_scripts}/INSTALL.txt.in"
    COMMENT "Packaging brasswick-vst3_${PROJECT_VERSION}_amd64.deb and Brasswick-${PROJECT_VERSION}-linux-x64.tar.gz"
    VERBATIM)
add_custom_target(brasswick_linux_packages ALL DEPENDS "${BRASSWICK_DEB}" "${BRASSWICK_TARBALL}")

if(BRASSWICK_TESTS)
    # Installs the .deb into a scratch root and the archive into a scratch home, then loads both.
    add_test(NAME linux_packages
        COMMAND bash "${_brasswick_linux_scripts}/check-packages.sh" "${BRASSWICK_PACKAGE_DIR}" "$<TARGET_FILE:brasswick-host>")
    set_tests_properties(linux_packages PROPERTIES LABELS package TIMEOUT 600)

    # The LV2 through Debian's lilv tools: listed with its ports and UI, renders like the VST3.
    add_test(NAME lv2_check
        COMMAND bash "${_brasswick_linux_scripts}/check-lv2.sh"
                "$<TARGET_FILE_DIR:Brasswick_LV2>" "$<TARGET_FILE_DIR:Brasswick_VST3>/../../../Brasswick.vst3"
                "$<TARGET_FILE:brasswick-host>")
    # It opens the editor in a window too: on the tests' shared screen that window must not lie over
    # another test's while it is captured.
    set_tests_properties(lv2_check PROPERTIES LABELS lv2 TIMEOUT 600 RESOURCE_LOCK screen)
endif()
