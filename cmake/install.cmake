# Installs the product, the stand-ins that it needs off the device, the host and the public headers,
# with a CMake package (find_package(zepdec), target zepdec::zepdec) and a pkg-config file.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zepdec)
set(generated ${PROJECT_BINARY_DIR}/package)

set_target_properties(zepdec deccfg PROPERTIES INSTALL_RPATH $ORIGIN)
set_target_properties(zepdec-host PROPERTIES INSTALL_RPATH $ORIGIN/../${CMAKE_INSTALL_LIBDIR})
target_include_directories(zepdec INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The stand-ins are in the package too, since the product needs them to link and load.
install(TARGETS zepdec deccfg zepplatform EXPORT zepdec-targets)
install(TARGETS zepdec-host)
install(DIRECTORY include/zepdec TYPE INCLUDE)
install(FILES ${ZEPDEC_GENERATED_INCLUDE_DIR}/zepdec/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zepdec)

install(EXPORT zepdec-targets NAMESPACE zepdec:: DESTINATION ${package_dir})
write_basic_package_version_file(${generated}/zepdec-config-version.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES cmake/zepdec-config.cmake ${generated}/zepdec-config-version.cmake
        DESTINATION ${package_dir})

# The file finds its prefix from where it lies, so that the installed tree may move.
file(RELATIVE_PATH ZEPDEC_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/zepdec.pc.in ${generated}/zepdec.pc @ONLY)
install(FILES ${generated}/zepdec.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
