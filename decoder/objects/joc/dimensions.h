// The sizes that all stages of joint object coding share.
#pragma once

#include <array>
#include <cstdint>

#include "zepdec/dsp/types.h"

namespace omc {

inline constexpr uint32_t kQmfBands = 64;
inline constexpr uint32_t kSlotSamples = 64;
inline constexpr uint32_t kFrameSlots = 24;
inline constexpr uint32_t kJocFrameSamples = kFrameSlots * kSlotSamples;
inline constexpr uint32_t kJocSampleRate = 48000;

inline constexpr uint32_t kMaxJocObjects = 15;
inline constexpr uint32_t kMaxObjectChannels = kMaxJocObjects + 1;  // with the LFE

// A bed is 5.1 or 7.1, in the order L, R, C, LFE, Ls, Rs, Lrs, Rrs. Its full-band channels are the
// downmix from which the objects are rebuilt.
inline constexpr uint32_t kMinDownmixChannels = 5;
inline constexpr uint32_t kMaxDownmixChannels = 7;
inline constexpr uint32_t kMaxBedChannels = kMaxDownmixChannels + 1;
inline constexpr uint32_t kBedLfeChannel = 3;

// Samples from PCM to PCM: 640 of the phase filter and 577 of the two QMF banks.
inline constexpr uint32_t kObjectPathDelay = 1217;

// QMF data is at 1/16 of the level of the PCM that it stands for.
inline constexpr float kQmfHeadroom = 16;

// A channel is an array of slot pointers, each to kQmfBands values.
using QmfChannel = tqs_cplx* const*;

using ObjectFlags = std::array<bool, kMaxJocObjects>;

}  // namespace omc
