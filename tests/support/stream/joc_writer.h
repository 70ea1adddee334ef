// Writes JOC payloads (ETSI TS 103 420). It shares only the four weight code books with the
// decoder.
#pragma once

#include <vector>

#include "tests/support/signals.h"

namespace test {

inline constexpr int kJocBands = 23;

// One data point of one object, in quantised values.
struct JocMatrix {
    // By downmix channel (L, R, C, Ls, Rs, Lrs, Rrs), then by band; 1, 3, 5, 7, 9, 12, 15 or 23
    // bands. A sparse matrix has a single row.
    std::vector<std::vector<int>> values{};
    // Makes it sparse: the one channel that each band takes from.
    std::vector<int> positions{};
};

struct JocObject {
    std::vector<JocMatrix> points{};  // 1 or 2 of the same shape; none for an absent object
    std::vector<int> steep_slots{};   // one for each point, or none to interpolate
    bool fine = false;                // 192 values rather than 96
};

struct JocFrame {
    std::vector<JocObject> objects{};
    int sequence_counter = 1;
    int downmix_config = 0;  // 0 and 3 have five channels; 3 and 4 have turned surrounds
    int gain_word = 0x80;
    int extension_config = 0;
};

Bytes write_joc(const JocFrame& frame);

// The value nearest to the gain from a downmix channel to an object. The steps are about 0.2, or
// 0.1 when fine.
int joc_value(double gain, bool fine = false);

// An object that is one downmix channel times 1.00098.
JocObject joc_copy_of(int channel, int downmix_channels = 5);

// The counter of a stream's frame: 0 for the first, then 1..1023 over and over.
int joc_sequence_counter(size_t frame);

}  // namespace test
