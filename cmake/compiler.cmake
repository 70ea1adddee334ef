# Language level, warnings and code generation, the same for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

# zepdec/version.h is made from the project's version, beside the other public headers.
set(ZEPDEC_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(cmake/version.h.in ${ZEPDEC_GENERATED_INCLUDE_DIR}/zepdec/version.h @ONLY)
include_directories(${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include
                    ${ZEPDEC_GENERATED_INCLUDE_DIR})

# Many functions take a gain and a count side by side; the conversion warnings catch a swap.
add_compile_options(-Wall -Wextra -Wshadow -Wconversion -Wfloat-conversion -Wno-sign-conversion
                    -Wno-psabi -Werror)

# The compiler may vectorise but never fuse or reorder, so every target computes the same samples.
add_compile_options(-ffp-contract=off -fno-math-errno -fno-trapping-math
                    -fno-semantic-interposition)

# Tables are computed at compile time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fconstexpr-ops-limit=2000000000)
else()
    add_compile_options(-fconstexpr-steps=500000000)
endif()

if(ZEPDEC_X86_64_V3 AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    add_compile_options(-march=x86-64-v3)
endif()

if(ZEPDEC_SANITIZERS)
    add_compile_options(-fsanitize=${ZEPDEC_SANITIZERS} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${ZEPDEC_SANITIZERS})
endif()
