// Makes the harmonics of one bass sub-band for the inline variant. The powers of a complex signal
// are its harmonics; taking them at a constant envelope makes their level follow the source's.
#pragma once

#include <span>

#include "postproc/base/band_buffer.h"
#include "postproc/spatial/bass/inline_tables.h"

namespace nuv {

class SubBandHarmonics {
public:
    using Slots = std::array<tqs_cplx, kSlotsPerBlock>;

    // Adds to `sum` one harmonic for each weight, from the second on.
    void add_to(BassSignal& sum, const Slots& source, std::span<const float> weights);

private:
    void take_in(const Slots& source);

    float envelope_ = kMinus3dB;
    // The normalised source, oldest slot first.
    std::array<tqs_cplx, kBassFilterSlots - 1 + kSlotsPerBlock> history_{};
};

}  // namespace nuv
