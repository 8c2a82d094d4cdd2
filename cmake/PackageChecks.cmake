# Read by cpack before it builds the package (CPACK_PROJECT_CONFIG_FILE).
if(NOT CPACK_ORVO_INSTALL_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
    message(FATAL_ERROR "This build is configured for ${CPACK_ORVO_INSTALL_PREFIX}, the package installs "
                        "into ${CPACK_PACKAGING_INSTALL_PREFIX}: configure with "
                        "-DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX} (tools/package.sh does).")
endif()
