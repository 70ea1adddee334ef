// Loudness by ITU-R BS.1770 (EBU R 128), measured by an outside library that only tests link.
#pragma once

#include <vector>

#include "tests/support/signals.h"

namespace test {

// False in a cross build, which has no such library.
bool loudness_meter_available();

// Integrated, gated loudness in LUFS of channels in the order L, R, C, LFE, Ls, Rs, the LFE left
// out as the standard asks. Full scale is 1. NaN without the meter.
double integrated_loudness(const Channels& channels, double rate = 48000);
// The loudness range of EBU Tech 3342, in LU.
double loudness_range(const Channels& channels, double rate = 48000);
// The short-term loudness (3 s) in LUFS at the end of every 100 ms; empty without the meter.
std::vector<double> short_term_loudness(const Channels& channels, double rate = 48000);

}  // namespace test
