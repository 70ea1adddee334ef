# The kinds of target that the project is made of.

# zep_library(FOLDER [BELOW...]): all sources under FOLDER, as a target named like decoder_core.
function(zep_library folder)
    string(REPLACE "/" "_" name ${folder})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARGN})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_options(${name} PRIVATE -fno-exceptions)
    set_property(GLOBAL APPEND PROPERTY ZEP_LIBRARIES ${name})
endfunction()

# zep_product(NAME): the shared object that holds every library.
function(zep_product name)
    get_property(libraries GLOBAL PROPERTY ZEP_LIBRARIES)
    list(TRANSFORM libraries REPLACE "(.+)" "$<TARGET_OBJECTS:\\1>" OUTPUT_VARIABLE objects)
    add_library(${name} SHARED ${objects})
    target_link_libraries(${name} PRIVATE zepplatform deccfg)
    set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION}
                                             SOVERSION ${PROJECT_VERSION_MAJOR})
    # Calls inside the library bind at link time and so never go through the PLT.
    target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions
                        LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map)
    if(NOT ZEPDEC_SANITIZERS)
        target_link_options(${name} PRIVATE LINKER:--no-undefined)
    endif()
endfunction()

# zep_tests(FOLDER [LIBRARIES...]): the tests under tests/FOLDER, as a program like decoder_core_test.
function(zep_tests folder)
    string(REPLACE "/" "_" name ${folder}_test)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE test_support ${ARGN} GTest::gtest_main)
    # Test bodies are mostly assertions, which are slow to optimise and gain nothing from it.
    target_compile_options(${name} PRIVATE -O1)
    # Disabled suites are measurements that a script of their own runs.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         TEST_FILTER "-*DISABLED_*" PROPERTIES LABELS ${name} TIMEOUT 600)
endfunction()
