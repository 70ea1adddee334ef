#!/usr/bin/env bash
# usage: symbols_test.sh BUILD_FOLDER
# What the object code proves for every input at once.
set -euo pipefail
cd "$1"

status=0
expect_none() {
    local found
    found=$(cat)
    [[ -z $found ]] && return
    printf '%s:\n%s\n' "$1" "$found"
    status=1
}

libraries=(libdsp.a libdecoder_{core,metadata,objects,api}.a libpostproc_{base,leveling,spatial,core,control}.a)
expect_none "allocation below the client and the wrapper" \
    < <(nm -AuC "${libraries[@]}" | grep -E 'operator new|alloc$|memalign|__cxa_(throw|guard)|std::__throw')
expect_none "mutable global state" \
    < <(objdump -tC "${libraries[@]}" | grep -E ' O \.t?(bss|data)' | grep -vF .data.rel.ro)

product=lib/libzepdec.so
expect_none "own functions called through the PLT" \
    < <(readelf -rW $product | awk '/JUMP_SLOT/ && $4 !~ /^0+$/')
expect_none "exported internals" < <(nm -D --defined-only $product | grep -E ' (_Z|zep_omc_int_)')
expect_none "other libraries needed" \
    < <(readelf -d $product | grep NEEDED | grep -vE '\[lib(c|m|gcc_s|stdc\+\+|zepplatform|deccfg)\.so|\[ld-linux')
exit $status
