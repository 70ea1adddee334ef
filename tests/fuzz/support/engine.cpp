#include "tests/fuzz/support/engine.h"

#include <android/log.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace fuzz {
namespace {

using test::Random;

size_t below(size_t limit, Random& random)
{
    return random.next() % limit;
}

// Headers and side information come first, so every scale of distance is equally likely.
size_t early_position(size_t size, Random& random)
{
    return below(std::min(size, size_t{32} << below(12, random)), random);
}

void flip_bits(Bytes& bytes, Random& random)
{
    const size_t first = early_position(8 * bytes.size(), random);
    const size_t end = std::min(8 * bytes.size(), first + (size_t{1} << below(5, random)));
    for (size_t bit = first; bit < end; ++bit) {
        if (bit == first || below(2, random) == 0) bytes[bit / 8] ^= 0x80 >> bit % 8;
    }
}

// Lets an optional field appear or vanish without derailing what follows it.
void shift_tail(Bytes& bytes, Random& random)
{
    const size_t first = early_position(bytes.size(), random);
    const size_t bits = 1 + below(7, random);
    const bool opens_gap = below(2, random) == 0;
    const Bytes old = bytes;
    for (size_t i = first + 1; i + 1 < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(opens_gap ? (old[i - 1] << 8 | old[i]) >> bits
                                                  : (old[i] << 8 | old[i + 1]) >> (8 - bits));
    }
}

void mutate_bytes(Bytes& bytes, Random& random)
{
    constexpr size_t kGrowth = 32;
    const size_t choice = bytes.empty() ? 0 : below(8, random);
    if (choice < 3) {
        const size_t size = bytes.size();
        bytes.resize(size + kGrowth);
        bytes.resize(LLVMFuzzerMutate(bytes.data(), size, bytes.size()));
    } else if (choice == 3) {
        shift_tail(bytes, random);
    } else {
        flip_bits(bytes, random);
    }
}

// Arguments are mostly small numbers.
Step random_step(Random& random)
{
    Step step{static_cast<uint8_t>(below(kTarget.kind_count, random)), Bytes(below(12, random))};
    for (uint8_t& byte : step.bytes)
        byte = static_cast<uint8_t>(random.next() % 256 >> below(10, random));
    return step;
}

void insert_anywhere(Script& script, Step step, Random& random)
{
    script.insert(script.begin() + below(script.size() + 1, random), std::move(step));
}

void mutate(Script& script, Random& random)
{
    if (script.empty()) return script.push_back(random_step(random));
    const auto step = script.begin() + below(script.size(), random);
    switch (below(16, random)) {
        case 0:
        case 1: script.erase(step); break;
        case 2: insert_anywhere(script, *step, random); break;
        case 3:
        case 4: insert_anywhere(script, random_step(random), random); break;
        default:
            mutate_bytes(step->bytes, random);
            if (kTarget.repair != nullptr && below(16, random) != 0) kTarget.repair(*step);
    }
}

size_t store(const Script& script, uint8_t* output, size_t room)
{
    const Bytes bytes = script_bytes(script, room);
    std::copy(bytes.begin(), bytes.end(), output);
    return bytes.size();
}

void write_seeds(const std::string& folder)
{
    int number = 1000;
    for (const Script& seed : kTarget.seeds()) {
        const Bytes bytes = script_bytes(seed);
        std::ofstream file(folder + "/" + std::to_string(number++), std::ios::binary);
        FUZZ_REQUIRE(file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes)));
    }
}

}  // namespace

void fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: ERROR: required %s\n", file, line, condition);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    constexpr std::string_view kSeedOption = "--write-seeds=";
    if (*argc == 2 && std::string_view((*argv)[1]).starts_with(kSeedOption)) {
        write_seeds((*argv)[1] + kSeedOption.size());
        std::exit(0);
    }
    platform::set_log_sink([](int, std::string_view, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kTarget.run(parse_script({data, size}, kTarget.kind_count));
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t room, unsigned seed)
{
    Random random(seed);
    Script script = parse_script({data, size}, kTarget.kind_count);
    mutate(script, random);
    return store(script, data, room);
}

// A step of the other script joins this one, or replaces one of its steps.
extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data, size_t size, const uint8_t* other,
                                            size_t other_size, uint8_t* output, size_t room,
                                            unsigned seed)
{
    Random random(seed);
    Script script = parse_script({data, size}, kTarget.kind_count);
    const Script donor = parse_script({other, other_size}, kTarget.kind_count);
    if (script.empty() || donor.empty()) return 0;
    const Step& step = donor[below(donor.size(), random)];
    if (below(2, random) == 0) {
        insert_anywhere(script, step, random);
    } else {
        script[below(script.size(), random)] = step;
    }
    return store(script, output, room);
}

}  // namespace fuzz
