#!/usr/bin/env bash
# usage: install_test.sh SOURCE_FOLDER BUILD_FOLDER COMPILER
# An installed copy is all that a user needs: each header compiles alone, and the README's examples
# build and run.
set -euo pipefail
readme=$1/README.md build=$2 compiler=$3

prefix=$(mktemp -d)
trap 'rm -r "$prefix"' EXIT
cd "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
compile() { "$compiler" -std=c++20 -Wall -Wextra -Werror -Iinclude "$@"; }

for header in $(find include -name '*.h'); do
    echo "#include <${header#include/}>" | compile -fsyntax-only -x c++ -
done

"$build/bin/zepdec-mkstream" eac3-5.1 0.2 stream.eac3
bin/zepdec-host stream.eac3 stream.wav
awk '/^```$/ {file = ""} file {print > file} /^```cpp$/ {file = "example" ++count ".cpp"}' "$readme"
for example in example*.cpp; do
    compile "$example" -Llib -lzepdec -Wl,-rpath,"$prefix/lib" -o example
    ./example <stream.eac3 >output
    [[ -s output ]]
done
