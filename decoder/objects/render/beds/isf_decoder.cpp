/*
 * Turns one channel of an ISF bed into speaker gains by way of a matrix that is worked out ahead.
 * Init counts the speakers on each wall and lists the output channels in walk order; setting a
 * format then sums the table columns that fit those counts into one matrix row per channel. Asking
 * for gains copies a row and applies the trim.
 */
#include "decoder/objects/render/beds/isf_decoder.h"

#include <algorithm>

#include "common/carver.h"
#include "decoder/objects/render/base/fast_math.h"
#include "decoder/objects/render/base/gain_vector.h"
#include "decoder/objects/render/beds/isf_tables.h"

namespace omc {
namespace {

using namespace speaker;

// clang-format off
constexpr uint32_t kWalkOrder[] = {
    kC, kLi, kRi, kLc, kRc, kL, kR,                                      // front wall
    kLw, kRw, kLs1, kRs1, kLs, kRs, kLs2, kRs2, kLs3, kRs3, kLrs, kRrs,  // side walls
    kLb, kRb, kLbi, kRbi, kCb,                                           // back wall
    kTfl, kTfr, kTfml, kTfmr, kTsl, kTsr, kTrml, kTrmr, kTbl, kTbr};     // ceiling
// clang-format on

IsfDecoder* lay_out(zep::Carver& memory, const speaker_config& layout)
{
    // This runs once to measure and once to place, and only a live carver has memory to write to.
    // The matrix has room for the largest format, so the format can change later without new
    // memory.
    auto* decoder = memory.take<IsfDecoder>();
    float* matrix =
        memory.buffer<float>(kMaxIsfChannels * zep_omc_int_speaker_config_count(layout));
    if (memory.live()) decoder->matrix = matrix;
    return decoder;
}

const IsfFormat& format_of(const IsfDecoder& decoder)
{
    return zep_omc_int_a_isf_decoder_metadata[decoder.format];
}

// Adds one wall's columns to the speakers from `step` of the walk on; returns the next step.
uint32_t add_wall(IsfDecoder& decoder, const WallColumns& wall, uint32_t step)
{
    const IsfFormat& format = format_of(decoder);
    const auto feed_next_speaker = [&](uint32_t column, std::span<const uint32_t> row_order) {
        // The step moves on even when the speaker is absent, so that the columns after it still
        // meet the right speakers.
        const int32_t output = decoder.walk[step++];
        if (output == kNoChannel) return;
        for (uint32_t channel = 0; channel < format.decode.size(); ++channel) {
            // A pair at the joint of two walls gets a share from each, hence the sum. For a right
            // partner the mirrored row is read: in a ring of three, channel 1 feeds it with the
            // row of channel 2.
            decoder.row(channel)[output] += format.decode[row_order[channel]][column];
        }
    };
    for (uint32_t column = wall.first; column < wall.end; ++column) {
        feed_next_speaker(column, zep_omc_int_a_non_reorder);
        if (zep_omc_int_a_b_duplicate_col[column]) feed_next_speaker(column, format.mirror);
    }
    return step;
}

}  // namespace

size_t zep_omc_int_isf_decoder_query_memory(const speaker_config& layout)
{
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, layout); });
}

IsfDecoder* zep_omc_int_isf_decoder_init(const speaker_config& layout, void* memory, float trim_db)
{
    zep::Carver carver(memory);
    IsfDecoder* decoder = lay_out(carver, layout);
    decoder->trim_db = trim_db;
    decoder->speaker_count = zep_omc_int_speaker_config_count(layout);

    const auto count = [&](std::initializer_list<uint32_t> ids) {
        return layout.count_of(speaker_config::of(ids));
    };
    // Only left speakers are looked up, and front and back double them because their columns are
    // chosen by the full width of the wall: a centre and one inner pair give 1 + 2 = 3. The walk
    // lists both partners, so, corners aside, a pair must be there in full or not at all, or later
    // columns would slip.
    decoder->front_count = count({kC}) + 2 * count({kLc, kLi});
    decoder->side_count = count({kLw, kLs1, kLs, kLs2, kLs3, kLrs});
    decoder->back_count = count({kCb}) + 2 * count({kLb, kLbi});
    decoder->top_count = count({kTfl, kTfml, kTsl, kTrml, kTbl});

    // The tables always have columns for the front corners, so those keep their place in the walk.
    decoder->walk.fill(kNoChannel);
    uint32_t step = 0;
    for (const uint32_t id : kWalkOrder) {
        if (id != kL && id != kR && !zep_omc_int_speaker_config_speaker_is_present(layout, id)) {
            continue;
        }
        decoder->walk[step++] = zep_omc_int_speaker_config_index_find(layout, id);
    }
    return decoder;
}

void zep_omc_int_isf_decoder_format_set(IsfDecoder& decoder, ObjectType type)
{
    if (is_isf(type)) decoder.format = isf_format(type);
    zep_omc_int_isf_decoder_compute_matrix(decoder);
}

void zep_omc_int_isf_decoder_compute_matrix(IsfDecoder& decoder)
{
    const IsfRings& rings = format_of(decoder).rings;
    std::fill_n(decoder.matrix, rings.channel_count() * decoder.speaker_count, 0.0f);

    // Each wall begins with the last pair of the wall before it.
    constexpr uint32_t kSharedPair = 2;
    // With C, L, R, Ls and Rs the front takes steps 0 to 2, the side starts again at L in step 1
    // and ends before 5, and the back starts at Ls in step 3.
    uint32_t step = add_wall(decoder, zep_omc_int_a_f_indices[decoder.front_count], 0);
    step = add_wall(decoder, zep_omc_int_a_s_indices[decoder.side_count], step - kSharedPair);
    step = add_wall(decoder, zep_omc_int_a_b_indices[decoder.back_count], step - kSharedPair);
    if (decoder.top_count == 0) return;

    // Up to here the overhead channels play from the walls, which is what a layout without a
    // ceiling keeps. With one, they must leave the walls before the ceiling columns are added.
    for (uint32_t channel = 0; channel < rings.channel_count(); ++channel) {
        if (rings.is_overhead(channel)) std::ranges::fill(decoder.row(channel), 0.0f);
    }
    add_wall(decoder, zep_omc_int_a_t_indices[decoder.top_count - 1], step);
}

float zep_omc_int_isf_decoder_gains_get(const IsfDecoder& decoder, uint32_t channel_id,
                                        std::span<float> gains, TrimMode trim_mode,
                                        bool trim_bypass)
{
    // An id below the first one wraps round to a large number, so one comparison rejects both
    // ends.
    const uint32_t channel = channel_id - first_isf_channel_id(decoder.format);
    if (channel >= format_of(decoder).rings.channel_count()) {
        std::ranges::fill(gains, 0.0f);
        return 0;
    }
    const bool is_trimmed = trim_mode != TrimMode::none && !trim_bypass;
    const float trim = is_trimmed ? zep_omc_int_isf_decoder_compute_trim(decoder, channel) : 1;
    std::ranges::copy(decoder.row(channel), gains.begin());
    scale_gains(gains, trim);
    return trim;
}

float zep_omc_int_isf_decoder_compute_trim(const IsfDecoder& decoder, uint32_t channel)
{
    const uint32_t ring_size = format_of(decoder).rings.middle;
    if (channel >= ring_size) return fast_db_to_gain(decoder.trim_db);

    // In channels around the ring: the trim sets in 60 degrees off the centre and takes 40 more.
    const auto distance = static_cast<float>(std::min(channel, ring_size - channel));
    // In a ring of nine the onset is 1.5 and the width 1, so channel 2 takes half of the decibels
    // and channel 3 all of them. The floor of one channel acts on small rings: in a ring of three
    // the distance never exceeds 1, so none of it is trimmed.
    const float onset = std::max(static_cast<float>(ring_size) / 6, 1.0f);
    const float width = static_cast<float>(ring_size) / 9;
    return fast_db_to_gain(decoder.trim_db * std::clamp((distance - onset) / width, 0.0f, 1.0f));
}

}  // namespace omc
