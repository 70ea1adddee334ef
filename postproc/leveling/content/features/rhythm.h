// Measures of how an envelope, one value per frame, moves: modulation, events and periodicity.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace nuv {

inline constexpr size_t kMiEnvelopeFrames = 256;
using MiEnvelope = std::array<float, kMiEnvelopeFrames>;

// Work memory of any contents.
struct MiScratch {
    alignas(32) std::array<float, kMiEnvelopeFrames + 32> values;
};

// The spectrum of 1 to 64 values relative to their mean, from bin 1 on. Up to 32 values give at
// most 16 outputs, the last of which is always the Nyquist bin; more give at most 31.
void NUV_TVOX_PVT_mi_spectrum(std::span<const float> input, std::span<float> output,
                              MiScratch& scratch);

// What stands before the first value of an envelope.
struct MiEnvelopeLead {
    float value = 0;
    std::array<float, 2> smoothed{};
};

// An event is a run of frames above 60 % of the envelope's mean. Returns their rate and their
// starting height, then mean and deviation of: the longest intervals between them, and the
// contrast, the peak density and the relative level of the eighths of the envelope.
std::array<float, 10> NUV_TVOX_PVT_mi_envelope_events(const MiEnvelope& envelope,
                                                      const MiEnvelopeLead& lead,
                                                      MiScratch& scratch);

// Of the joint onsets of two envelopes of the same length, 5 to 256. Returns their logarithmic
// strength and their rate, the height of the peaks of their autocorrelation, and that height
// relative to the valleys.
std::array<float, 4> NUV_TVOX_PVT_mi_periodicity(std::span<const float> first,
                                                 std::span<const float> second, MiScratch& scratch);

}  // namespace nuv
