// What the extractor needs of a decoded frame: its container, and the bytes that were signed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "decoder/core/frontend/front_end.h"

namespace omc {

inline constexpr size_t kMaxSkipBytes = kMaxBlocks * 511;

// Holds nothing between frames, so it may be shared with other modules.
struct GatherScratch {
    std::array<uint16_t, kMaxFrameWords> frame_copy;
    std::array<uint8_t, kMaxSkipBytes> skip_bytes;
};

// Both take a good frame that starts a set (convsync): only its blocks begin at the first record.

// The body of the first container in the joined skip fields, cut to the bytes that are there.
std::optional<std::span<uint8_t>> find_container(const fed_ctx& fed, const bsi_info& bsi,
                                                 GatherScratch& scratch);

// The frame without its editable header fields, its skip fields, its auxiliary data and its CRC.
std::optional<std::span<const uint8_t>> signed_frame_bytes(const fed_ctx& fed,
                                                           const fmi_frame& frame,
                                                           GatherScratch& scratch);

}  // namespace omc
