# Installs the product, the stand-ins that it needs off the device, the host and the public headers.

include(GNUInstallDirs)

set_target_properties(zepdec deccfg PROPERTIES INSTALL_RPATH $ORIGIN)
set_target_properties(zepdec-host PROPERTIES INSTALL_RPATH $ORIGIN/../lib)
install(TARGETS zepdec deccfg zepplatform zepdec-host LIBRARY DESTINATION lib)
install(DIRECTORY include/zepdec TYPE INCLUDE)
