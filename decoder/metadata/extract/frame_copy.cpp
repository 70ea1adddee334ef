#include "decoder/metadata/extract/frame_copy.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace omc {

void zep_omc_int_pymbh_init(pymbh_state& state, CopyByteOrder byte_order)
{
    state = {.byte_order = byte_order};
}

PymResult zep_omc_int_pymbh_start_excluded_segment(pymbh_state& state, int first_bit)
{
    if (state.open_first_bit) return PymResult::no_room;
    state.open_first_bit = first_bit;
    return PymResult::ok;
}

PymResult zep_omc_int_pymbh_end_excluded_segment(pymbh_state& state, int last_bit)
{
    if (!state.open_first_bit) return PymResult::no_room;
    const int first_bit = *std::exchange(state.open_first_bit, std::nullopt);
    const auto end = state.segments.begin() + state.segment_count;
    const auto place = std::find_if(state.segments.begin(), end,
                                    [&](const BitSpan& other) { return other.first >= first_bit; });
    if (place != end && place->first == first_bit) return PymResult::ok;
    if (end == state.segments.end()) return PymResult::no_room;

    std::copy_backward(place, end, end + 1);
    *place = {first_bit, last_bit};
    ++state.segment_count;
    return PymResult::ok;
}

std::span<uint16_t> zep_omc_int_pymbh_pack(const pymbh_state& state,
                                           std::span<const uint16_t> frame,
                                           std::span<uint16_t> room)
{
    bs_cursor from;
    bs_writer to;
    zep_omc_int_bsod_init(frame, 0, from);
    zep_omc_int_bsoe_init(room, 0, to);
    const int frame_bits = from.size * kWordBits;
    for (const BitSpan& segment : std::span(state.segments).first(state.segment_count)) {
        zep_omc_int_bso_copy(std::min(segment.first, frame_bits) - from.position, from, to);
        from.position = std::max(from.position, std::min(segment.last, frame_bits - 1) + 1);
    }
    zep_omc_int_bso_copy(frame_bits - from.position, from, to);

    const auto copy = room.first(std::min((to.position + kWordBits / 2) / kWordBits, to.size));
    to.write(0, -to.position & (kWordBits - 1));
    if (state.byte_order == CopyByteOrder::stream) {
        static_assert(std::endian::native == std::endian::little);
        for (uint16_t& word : copy) word = __builtin_bswap16(word);
    }
    return copy;
}

}  // namespace omc
