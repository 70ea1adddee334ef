// The fixed dimensions that every stage of the post-processor shares.
#pragma once

#include <array>
#include <cstdint>

namespace nuv {

inline constexpr uint32_t kMaxChannels = 12;
inline constexpr uint32_t kSlotsPerBlock = 4;
inline constexpr uint32_t kMaxBlocksPerCall = 8;

// QMF bands per slot at 32, 44.1 and 48 kHz. Higher rates add bands above these.
inline constexpr uint32_t kBaseQmfBands = 64;
// Frames of PCM in a block at those rates.
inline constexpr uint32_t kBaseBlockFrames = kSlotsPerBlock * kBaseQmfBands;

// The lowest QMF bands are split into narrower sub-bands; with the rest they form the hybrid bands.
inline constexpr uint32_t kSplitQmfBands = 3;
inline constexpr uint32_t kHybridSubBands = 16;
inline constexpr uint32_t kHybridBands = kBaseQmfBands - kSplitQmfBands + kHybridSubBands;

// Levels are measured and gains applied in these groups of hybrid bands (one fewer at 32 kHz).
inline constexpr uint32_t kMaxAnalysisBands = 20;

template <typename T>
using PerBand = std::array<T, kMaxAnalysisBands>;

template <typename T>
using PerChannel = std::array<T, kMaxChannels>;

}  // namespace nuv
