// The decode tables are our own design; docs/tables.md describes it.
#include "decoder/objects/render/beds/isf_tables.h"

#include <numbers>

namespace omc {
namespace {

namespace ct = zep::ct;

struct RingPlace {
    uint32_t first;  // channel 0 of the ring
    uint32_t size;
};

// Empty rings are passed over, and what is left after the three is the zenith. With rings of 7, 5
// and 3, channel 8 gives a first channel of 7 and a size of 5.
constexpr RingPlace ring_of(const IsfRings& rings, uint32_t channel)
{
    uint32_t first = 0;
    for (const uint32_t size : {rings.middle, rings.upper, rings.lower}) {
        if (channel < first + size) return {first, size};
        first += size;
    }
    return {first, rings.zenith};
}

// The constant-power gain of one of `count` evenly spaced speakers for a source at 0..1 between
// the first and the last. A source outside that range is another wall's.
constexpr double pan_gain(double source, uint32_t speaker, uint32_t count)
{
    // With three speakers a source at 0.25 stands at place 0.5, so the first two get 0.707 each
    // and the third nothing. A lone speaker is at distance 0 for any source in range and gets 1.
    // The count must be at least one.
    const double distance = ct::abs(source * (count - 1) - speaker);
    return source >= 0 && source <= 1 && distance < 1 ? ct::cos_pi(distance / 2) : 0;
}

// Where a direction, in turns leftwards from the front centre, meets a wall that begins at `start`
// and spans a quarter turn. No ring has a channel in a corner.
constexpr double along_wall(double turns, double start)
{
    // Taking off the whole turns brings the result into 0..4, where 0..1 is this wall and anything
    // above lies on another. The front centre, on the wall that starts at -0.125, gives 4 * 0.125
    // = 0.5.
    const double offset = turns - start;
    return 4 * (offset - ct::floor(offset));
}

// Calls gain(speaker's place among the columns, wall) for all columns of a wall.
template <class Gain>
constexpr void fill(IsfTableRow& row, std::span<const WallColumns> walls, Gain gain)
{
    for (const WallColumns& wall : walls) {
        for (uint32_t column = wall.first; column < wall.end; ++column) {
            row[column] = static_cast<float>(gain(column - wall.first, wall));
        }
    }
}

constexpr void fill_walls(IsfTableRow& row, double turns)
{
    fill(row, zep_omc_int_a_f_indices, [=](uint32_t place, WallColumns wall) {
        // Front columns run outwards from the centre while the pan counts from the left corner, so
        // the place is turned round. With three speakers between the corners, place 0 becomes 2,
        // the middle of five.
        const uint32_t from_left_corner = wall.end - wall.first - 1 - place;
        return pan_gain(1 - along_wall(turns, -0.125), from_left_corner, wall.speakers + 2);
    });
    fill(row, zep_omc_int_a_s_indices, [=](uint32_t place, WallColumns wall) {
        // Only the front corner is added to the wall's own speakers here. If there are none, it
        // takes the whole wall.
        return pan_gain(along_wall(turns, 0.125), place, wall.speakers + 1);
    });
    fill(row, zep_omc_int_a_b_indices, [=](uint32_t place, WallColumns wall) {
        return pan_gain(along_wall(turns, 0.375), place, wall.speakers + 2);
    });
}

// Half the power to the middle of each side wall.
constexpr void fill_walls_for_zenith(IsfTableRow& row)
{
    // The zenith channel is its own mirror, so the right wall gets the same and the two halves add
    // up to full power.
    fill(row, zep_omc_int_a_s_indices, [](uint32_t place, WallColumns wall) {
        return pan_gain(0.5, place, wall.speakers + 1) / std::numbers::sqrt2;
    });
}

constexpr void fill_ceiling(IsfTableRow& row, double turns, double radius)
{
    const double from_left = 0.5 - radius * ct::sin_pi(2 * turns);
    const double from_front = 0.5 - radius * ct::cos_pi(2 * turns);
    fill(row, zep_omc_int_a_t_indices, [=](uint32_t place, WallColumns wall) {
        // Only the left of two columns is worked out, as the mirrored rows give the right one. For
        // the centre and two pairs this is 0.707 * 0.707 = 0.5 on each of four speakers, a total
        // power of one.
        return pan_gain(from_left, 0, 2) * pan_gain(from_front, place, wall.speakers);
    });
}

template <IsfRings kRings>
constexpr auto decode_table()
{
    return ct::table<IsfTableRow, kRings.channel_count()>([](uint32_t channel) {
        const RingPlace ring = ring_of(kRings, channel);
        const double turns = static_cast<double>(channel - ring.first) / ring.size;
        IsfTableRow row{};
        if (kRings.is_zenith(channel)) {
            fill_walls_for_zenith(row);
            fill_ceiling(row, turns, 0);
        } else {
            // Overhead channels get wall gains as well as ceiling ones; the decoder uses one or
            // the other, depending on whether the layout has a ceiling.
            fill_walls(row, turns);
            if (kRings.is_overhead(channel)) fill_ceiling(row, turns, 0.5);
        }
        return row;
    });
}

template <IsfRings kRings>
constexpr auto mirror_table()
{
    return ct::table<uint32_t, kRings.channel_count()>([](uint32_t channel) {
        const RingPlace ring = ring_of(kRings, channel);
        // The remainder keeps the front channel of a ring where it is. In a ring of five that
        // starts at 7, channel 8 pairs with 7 + 4 = 11.
        return ring.first + (ring.size - (channel - ring.first)) % ring.size;
    });
}

constexpr IsfRings kRings3100{3, 1, 0, 0};
constexpr IsfRings kRings5300{5, 3, 0, 0};
constexpr IsfRings kRings7300{7, 3, 0, 0};
constexpr IsfRings kRings9500{9, 5, 0, 0};
constexpr IsfRings kRings7530{7, 5, 3, 0};
// At 15 + 9 + 5 + 1 = 30 channels this format fills kMaxIsfChannels, which sizes the decoder's
// matrix and the unmirrored order.
constexpr IsfRings kRings15951{15, 9, 5, 1};

constexpr auto zep_omc_int_a_isf_bh_3_1_0_0_decode = decode_table<kRings3100>();
constexpr auto zep_omc_int_a_isf_bh_5_3_0_0_decode = decode_table<kRings5300>();
constexpr auto zep_omc_int_a_isf_bh_7_3_0_0_decode = decode_table<kRings7300>();
constexpr auto zep_omc_int_a_isf_bh_9_5_0_0_decode = decode_table<kRings9500>();
constexpr auto zep_omc_int_a_isf_bh_7_5_3_0_decode = decode_table<kRings7530>();
constexpr auto zep_omc_int_a_isf_bh_15_9_5_1_decode = decode_table<kRings15951>();

constexpr auto zep_omc_int_a_isf_bh_3_1_0_0_reorder = mirror_table<kRings3100>();
constexpr auto zep_omc_int_a_isf_bh_5_3_0_0_reorder = mirror_table<kRings5300>();
constexpr auto zep_omc_int_a_isf_bh_7_3_0_0_reorder = mirror_table<kRings7300>();
constexpr auto zep_omc_int_a_isf_bh_9_5_0_0_reorder = mirror_table<kRings9500>();
constexpr auto zep_omc_int_a_isf_bh_7_5_3_0_reorder = mirror_table<kRings7530>();
constexpr auto zep_omc_int_a_isf_bh_15_9_5_1_reorder = mirror_table<kRings15951>();

}  // namespace

// The place in this list is the format number that the decoder holds, so the order cannot change
// on its own. The spans point at the tables above, which last as long as the program.
constexpr std::array<IsfFormat, 6> zep_omc_int_a_isf_decoder_metadata{{
    {kRings3100, zep_omc_int_a_isf_bh_3_1_0_0_decode, zep_omc_int_a_isf_bh_3_1_0_0_reorder},
    {kRings5300, zep_omc_int_a_isf_bh_5_3_0_0_decode, zep_omc_int_a_isf_bh_5_3_0_0_reorder},
    {kRings7300, zep_omc_int_a_isf_bh_7_3_0_0_decode, zep_omc_int_a_isf_bh_7_3_0_0_reorder},
    {kRings9500, zep_omc_int_a_isf_bh_9_5_0_0_decode, zep_omc_int_a_isf_bh_9_5_0_0_reorder},
    {kRings7530, zep_omc_int_a_isf_bh_7_5_3_0_decode, zep_omc_int_a_isf_bh_7_5_3_0_reorder},
    {kRings15951, zep_omc_int_a_isf_bh_15_9_5_1_decode, zep_omc_int_a_isf_bh_15_9_5_1_reorder},
}};

}  // namespace omc
