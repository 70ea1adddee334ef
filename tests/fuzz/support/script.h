// The input of every fuzzer is a script: a run of steps, each a kind byte, a 16-bit length and that
// many bytes. Any bytes are a script, and a mutation of one step leaves the others in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/signals.h"

namespace fuzz {

using test::Bytes;

// Long scripts are slow and reach nothing new.
inline constexpr size_t kMaxSteps = 24;

struct Step {
    uint8_t kind = 0;
    Bytes bytes{};
};

using Script = std::vector<Step>;

// Kinds are taken modulo `kind_count`.
Script parse_script(std::span<const uint8_t> input, int kind_count);
// Without the steps that do not fit.
Bytes script_bytes(const Script& script, size_t room = SIZE_MAX);

// Reads the arguments of a step. Beyond its end all bytes are 0.
class Arguments {
public:
    explicit Arguments(const Step& step) : rest_(step.bytes) {}

    bool empty() const { return rest_.empty(); }
    std::span<const uint8_t> rest() const { return rest_; }

    uint8_t byte();
    bool flag() { return byte() % 2 != 0; }
    int below(size_t limit) { return static_cast<int>(byte() % limit); }
    template <class T, size_t Count>
    const T& one_of(const T (&choices)[Count])
    {
        return choices[below(Count)];
    }
    // Two bytes, the high one first.
    int16_t word();
    // A word, whose outermost values stand for the ends of the 32-bit range.
    int32_t value();

private:
    std::span<const uint8_t> rest_;
};

// Appends what Arguments::word reads.
Bytes with_words(Bytes bytes, const std::vector<int>& words);

}  // namespace fuzz
