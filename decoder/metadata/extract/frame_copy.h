// The frame as container protection sees it: without the segments that may be edited in transit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/metadata/container/result.h"

namespace omc {

enum class CopyByteOrder : uint32_t { stream = 0, native_words = 1 };

struct pymbh_state {
    std::array<BitSpan, 32> segments{};  // sorted by their first bits, which all differ
    int segment_count = 0;
    std::optional<int> open_first_bit{};
    CopyByteOrder byte_order = CopyByteOrder::stream;
};

void zep_omc_int_pymbh_init(pymbh_state& state, CopyByteOrder byte_order);

// Both fail with no_room when called out of turn, and the second when the list is full. A segment
// that starts where another does is ignored.
PymResult zep_omc_int_pymbh_start_excluded_segment(pymbh_state& state, int first_bit);
PymResult zep_omc_int_pymbh_end_excluded_segment(pymbh_state& state, int last_bit);

// Closes up the rest of the frame in `room`, which is as long as the frame, and returns the words
// that it takes. A last word is padded with zeros when it is at least half full, and else dropped.
std::span<uint16_t> zep_omc_int_pymbh_pack(const pymbh_state& state,
                                           std::span<const uint16_t> frame,
                                           std::span<uint16_t> room);

}  // namespace omc
