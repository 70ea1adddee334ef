# Found by find_package(zepdec): the imported target zepdec::zepdec, and the two stand-ins for the
# device's libraries that it needs.
include(CMakeFindDependencyMacro)
find_dependency(Threads)
include("${CMAKE_CURRENT_LIST_DIR}/zepdec-targets.cmake")
