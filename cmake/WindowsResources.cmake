# The Windows executable's icon and version resource, made from the embedded icon and the
# project version.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KRD_ICON_PNG ${CMAKE_SOURCE_DIR}/resources/KRD-Software-Center-Icon.png)
set(KRD_ICON_ICO ${CMAKE_BINARY_DIR}/generated/KRD-Software-Center.ico)
add_custom_command(OUTPUT ${KRD_ICON_ICO}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/png-to-ico.py ${KRD_ICON_PNG} ${KRD_ICON_ICO}
    DEPENDS ${KRD_ICON_PNG} ${CMAKE_SOURCE_DIR}/scripts/png-to-ico.py)
configure_file(${CMAKE_SOURCE_DIR}/app/shell/KRDSoftwareCenter.rc.in ${CMAKE_BINARY_DIR}/generated/KRDSoftwareCenter.rc @ONLY)
set(KRD_WINDOWS_RESOURCES ${CMAKE_BINARY_DIR}/generated/KRDSoftwareCenter.rc ${KRD_ICON_ICO})
