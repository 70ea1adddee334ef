#!/usr/bin/env bash
# usage: install_test.sh SOURCE_FOLDER BUILD_FOLDER C_COMPILER CXX_COMPILER
# An installed copy is all that a user needs: the shared objects have versioned names, each header
# compiles alone as C11, C++17 and C++20 with the same record layouts in C as in C++, and the
# README's examples build through pkg-config and through CMake, and run with a quiet log.
set -euo pipefail
readme=$1/README.md build=$2 cc=$3 cxx=$4
fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -r "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$work"
libdir=$(dirname "$(dirname "$(find "$prefix" -name zepdec.pc)")")
export PKG_CONFIG_PATH=$libdir/pkgconfig

# One version for the header, the pkg-config file, the package and the shared objects' names; the
# product names the two stand-ins beside it by their versioned names.
version=$(sed -n 's/^#define ZEPDEC_VERSION "\(.*\)"$/\1/p' "$prefix/include/zepdec/version.h")
major=${version%%.*}
[[ $(pkg-config --modversion zepdec) == "$version" ]] || fail "pkg-config version"
dynamic_entries() { readelf -d "$1" | sed -n "s/.*($2).*\[\(.*\)\]$/\1/p"; }
link_of() { readlink "$1" || echo "(no link)"; }
for library in zepdec deccfg zepplatform; do
    soname=$(dynamic_entries "$libdir/lib$library.so" SONAME)
    links="$soname $(link_of "$libdir/lib$library.so") $(link_of "$libdir/lib$library.so.$major")"
    expected="lib$library.so.$major lib$library.so.$major lib$library.so.$version"
    [[ $links == "$expected" ]] || fail "links of lib$library: $links"
done
for needed in libdeccfg.so.$major libzepplatform.so.$major; do
    dynamic_entries "$libdir/libzepdec.so" NEEDED | grep -x "$needed" >/dev/null ||
        fail "libzepdec needs no $needed"
done

# A header that is C++ by nature refuses C at its top.
headers=$(cd "$prefix/include" && find zepdec -name '*.h' | sort)
c_headers=$(cd "$prefix/include" && grep -L '^#ifndef __cplusplus' $headers)
strict=(-pedantic-errors -Wall -Wextra -Werror -I"$prefix/include")
for header in $headers; do
    for standard in c++17 c++20; do
        echo "#include <$header>" | "$cxx" -std=$standard "${strict[@]}" -fsyntax-only -x c++ -
    done
done
for header in $c_headers; do
    printf '#include <%s>\ntypedef int unit;\n' "$header" |
        "$cc" -std=c11 "${strict[@]}" -Wstrict-prototypes -fsyntax-only -x c -
done

# Every record has the same size and alignment in both languages.
{
    printf '#include <%s>\n' $c_headers
    echo '#include <stdio.h>'
    echo '#ifdef __cplusplus'
    echo '#define ALIGNMENT(type) alignof(type)'
    echo '#else'
    echo '#define ALIGNMENT(type) _Alignof(type)'
    echo '#endif'
    echo 'int main(void) {'
    for record in $(cd "$prefix/include" && sed -n 's/^struct \([a-zA-Z_0-9]*\) {$/\1/p' $c_headers); do
        echo "    printf(\"$record %zu %zu\\n\", sizeof($record), ALIGNMENT($record));"
    done
    echo '}'
} >layout.c
"$cc" -std=c11 "${strict[@]}" -x c layout.c -o layout-c
"$cxx" -std=c++17 "${strict[@]}" -x c++ layout.c -o layout-c++
./layout-c >layout-c.txt
./layout-c++ >layout-c++.txt
[[ $(wc -l <layout-c.txt) -ge 40 ]] || fail "too few records: $(wc -l <layout-c.txt)"
diff layout-c.txt layout-c++.txt || fail "the layouts differ between C and C++"

# The examples, once through each way of finding the package.
awk '/^```$/ {file = ""} file {print > file} /^```cpp$/ {file = "example" ++count ".cpp"}' "$readme"
mkdir by-pkg-config by-cmake
for example in example*.cpp; do
    # shellcheck disable=SC2046 # the flags are words
    "$cxx" -std=c++20 -Wall -Wextra -Werror "$example" $(pkg-config --cflags --libs zepdec) \
        -Wl,-rpath,"$libdir" -o "by-pkg-config/${example%.cpp}"
done
cat >CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(examples CXX)
find_package(zepdec 1 REQUIRED)
file(GLOB examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/example*.cpp)
foreach(example ${examples})
    get_filename_component(name ${example} NAME_WE)
    add_executable(${name} ${example})
    target_compile_features(${name} PRIVATE cxx_std_20)
    target_link_libraries(${name} PRIVATE zepdec::zepdec)
endforeach()
CMAKE
cmake -S . -B cmake-build -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$work/by-cmake" >/dev/null
cmake --build cmake-build >/dev/null

"$build/bin/zepdec-mkstream" eac3-5.1 0.2 stream.eac3
"$prefix/bin/zepdec-host" stream.eac3 stream.wav
for example in example*.cpp; do
    name=${example%.cpp}
    "by-pkg-config/$name" <stream.eac3 >"$name.pkg-config.out" 2>"$name.log"
    "by-cmake/$name" <stream.eac3 >"$name.cmake.out"
    [[ -s $name.pkg-config.out ]] || fail "$name wrote nothing"
    cmp "$name.pkg-config.out" "$name.cmake.out" || fail "$name differs between the two builds"
    [[ ! -s $name.log ]] || fail "$name logs on a host without being asked: $(head -c 200 "$name.log")"
done

# The environment raises the host's log level.
client_example=$(grep -l 'zepdec/client.h' example*.cpp | head -1)
ZEPDEC_PROPERTIES="persist.vendor.korva.loglevel=2" "by-pkg-config/${client_example%.cpp}" \
    <stream.eac3 >/dev/null 2>raised.log
grep -q '^I omc_user: ' raised.log || fail "ZEPDEC_PROPERTIES does not raise the log level"

# The library that is loaded tells which headers it belongs to.
printf '#include <zepdec/version.h>\n#include <string.h>\n%s\n' \
    'int main(void) { return strcmp(zepdec_version(), ZEPDEC_VERSION) != 0; }' >version.c
# shellcheck disable=SC2046 # the flags are words
"$cc" -std=c11 "${strict[@]}" version.c $(pkg-config --cflags --libs zepdec) -Wl,-rpath,"$libdir" \
    -o version
./version || fail "zepdec_version() is not the headers' ZEPDEC_VERSION"

# A moved copy still works: the host and the libraries find theirs by their own place, and a program
# finds the libraries by the run path that the README gives.
mv "$prefix" "$work/moved"
libdir=${libdir/#$prefix/$work/moved}
export PKG_CONFIG_PATH=$libdir/pkgconfig
"$work/moved/bin/zepdec-host" stream.eac3 moved.wav
cmp moved.wav stream.wav || fail "the moved host decodes otherwise"
# shellcheck disable=SC2046 # the flags are words
"$cc" -std=c11 version.c $(pkg-config --cflags --libs zepdec) \
    -Wl,-rpath,"$(pkg-config --variable=libdir zepdec)" -o moved-version
./moved-version || fail "a program built against the moved copy"
