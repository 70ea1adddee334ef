// What a fuzzer defines; engine.cpp makes libFuzzer's entry points of it.
//
//     NAME_fuzzer --write-seeds=FOLDER     writes the seeds
//     NAME_fuzzer FILE                     runs one script again
#pragma once

#include <vector>

#include "tests/fuzz/support/script.h"

namespace fuzz {

struct Target {
    int kind_count;
    void (*run)(const Script& script);
    std::vector<Script> (*seeds)();
    // Makes a mutated step pass the checks that would stop it early. May be null.
    void (*repair)(Step& step);
};

extern const Target kTarget;

[[noreturn]] void fail(const char* condition, const char* file, int line);

}  // namespace fuzz

#define FUZZ_REQUIRE(condition) ((condition) ? void() : fuzz::fail(#condition, __FILE__, __LINE__))
