// The signal processing with which clips are made and varied.
#pragma once

#include "tests/support/measure.h"
#include "tools/train/corpus.h"

namespace train {

using test::from_db;
using test::rms;

double log_uniform(double low, double high, Random& random);

// Reads `step` input samples per output sample, and keeps at most the share `bandwidth` of the
// input's spectrum.
Signal resampled(const Signal& signal, double step, double bandwidth = 1);
Signal low_passed(const Signal& signal, double hertz, double rate);

// A first-order shelf with these gains far below and far above `hertz`.
Signal shelved(Signal signal, double hertz, double low_gain, double high_gain, double rate);
Signal band_passed(Signal signal, double hertz, double quality, double rate);

// Only the reflections of a random room, as loud as the input.
Signal reverberation(const Signal& signal, double decay_seconds, double rate, Random& random);

// `target` is an RMS. Silence stays as it is.
Signal at_level(const Signal& signal, double target);
// Adds as much of `part` as fits.
void add_at(Signal& signal, size_t position, const Signal& part, double gain = 1);

}  // namespace train
