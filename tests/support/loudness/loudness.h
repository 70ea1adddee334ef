// Loudness by ITU-R BS.1770 (EBU R 128), measured by an outside library that only tests link.
#pragma once

#include "tests/support/signals.h"

namespace test {

// False in a cross build, which has no such library.
bool loudness_meter_available();

// Integrated, gated loudness in LUFS of channels in the order L, R, C, LFE, Ls, Rs, the LFE left
// out as the standard asks. Full scale is 1. NaN without the meter.
double integrated_loudness(const Channels& channels, double rate = 48000);

}  // namespace test
