/*
 * Converts a buffer or a whole block from one channel layout to another in place. Layouts are
 * recognised from channel and height counts; surround targets then take one fixed rule, while
 * stereo is reached directly or through 5.1, and mono through stereo. The caller's downmix gains
 * take effect only in the step from 5.1 to stereo.
 */
#include "postproc/base/routing/layout_convert.h"

#include <optional>

#include "postproc/base/routing/fold_rules.h"
#include "postproc/base/routing/sparse_matrix.h"

namespace nuv {
namespace {

// The heights decide only between layouts with the same number of channels.
std::optional<ChannelLayout> identify(unsigned count, unsigned heights)
{
    // These totals, 1, 2, 6 and 12, each belong to one layout, so the height count is ignored.
    for (const ChannelLayout layout : {kMono, kStereo, k5_1, k7_1_4}) {
        if (layout.total() == count) return layout;
    }
    // Eight channels are 7.1 without heights and 5.1.2 with two; ten are 7.1.2 with two and 5.1.4
    // with four.
    for (const ChannelLayout layout : {k7_1, k5_1_2, k7_1_2, k5_1_4}) {
        if (layout.total() == count && layout.heights == heights) return layout;
    }
    return std::nullopt;
}

void downmix_5_1(const nuv_tvox_band_buffer& bands, DownmixVariant variant,
                 const DownmixGains& downmix)
{
    // The gains are held at half their value.
    const MixTerm centre{kCentre, 2 * downmix.centre};
    const MixTerm lfe{kLfe, 2 * downmix.lfe};
    const float near = 2 * downmix.surround;
    // Used by the matrixed variant alone, for the surround of the opposite side.
    const float far = 2 * downmix.cross_surround;

    if (variant == DownmixVariant::plain) {
        const nuv_tvox_sparse_row rows[] = {
            sparse_row(kLeft, {centre, lfe, {kLeftSurround, near}, {kLeft, 1}}),
            sparse_row(kRight, {centre, lfe, {kRightSurround, near}, {kRight, 1}})};
        mix_rows(bands, rows);
    } else {
        // Both surrounds enter the left output negated and the right one unchanged in sign, each
        // stronger on its own side.
        const nuv_tvox_sparse_row rows[] = {
            sparse_row(kLeft,
                       {centre, lfe, {kLeftSurround, -near}, {kRightSurround, -far}, {kLeft, 1}}),
            sparse_row(kRight,
                       {centre, lfe, {kLeftSurround, far}, {kRightSurround, near}, {kRight, 1}})};
        mix_rows(bands, rows);
    }
}

void downmix_to_stereo(const nuv_tvox_band_buffer& bands, ChannelLayout source,
                       DownmixVariant variant, const DownmixGains& downmix)
{
    if (source.total() <= kStereo.total()) return;
    const auto direct = fold_rule(source, kStereo, variant);
    // Only 5.1.2 has a direct rule, and its gains are fixed, so the downmix gains play no part
    // there.
    if (!direct.empty()) {
        mix_rows(bands, direct);
        return;
    }
    // A 5.1 source has no rule to itself and goes into the next step as it is.
    mix_rows(bands, fold_rule(source, k5_1, variant));
    downmix_5_1(bands, variant, downmix);
}

void downmix_to_mono(const nuv_tvox_band_buffer& bands, ChannelLayout source,
                     DownmixVariant variant, const DownmixGains& downmix)
{
    if (source == kMono) return;
    // The direct matrixed rule would bypass the caller's gains. A plain fold to 5.1 first lets the
    // later steps apply them.
    if (source == k5_1_2 && variant == DownmixVariant::phase_matrixed) {
        mix_rows(bands, fold_rule(source, k5_1, DownmixVariant::plain));
        source = k5_1;
    }
    // Stereo sources pass through unchanged. With the matrixed variant the surrounds arrive with
    // opposite signs and partly cancel in the sum below.
    downmix_to_stereo(bands, source, variant, downmix);
    static constexpr nuv_tvox_sparse_row kSum[] = {
        sparse_row(0, {{kLeft, kMinus3dB}, {kRight, kMinus3dB}})};
    mix_rows(bands, kSum);
}

}  // namespace

void NUV_TVOX_PVT_layout_convert(nuv_tvox_band_buffer& bands, unsigned target_count,
                                 DownmixVariant variant, unsigned source_heights,
                                 unsigned target_heights, const DownmixGains& downmix)
{
    const auto source = identify(bands.channel_count, source_heights);
    const auto target = identify(target_count, target_heights);
    // The count changes even if a layout is not recognised, in which case no samples are mixed.
    // From here on, inputs may lie beyond it: 5.1 to stereo still reads the surrounds with the
    // count at 2.
    bands.channel_count = target_count;
    if (!source || !target) return;

    if (*target == kMono) {
        downmix_to_mono(bands, *source, variant, downmix);
    } else if (*target == kStereo) {
        downmix_to_stereo(bands, *source, variant, downmix);
    } else {
        mix_rows(bands, fold_rule(*source, *target, variant));
    }
}

void convert_block(nuv_tvox_block_record& block, ChannelLayout target, DownmixVariant variant,
                   const DownmixGains& downmix)
{
    // Each buffer is identified by the old height count, so the layout may change only after the
    // loop.
    block.for_each_buffer([&](nuv_tvox_band_buffer& bands) {
        NUV_TVOX_PVT_layout_convert(bands, target.total(), variant, block.layout.heights,
                                    target.heights, downmix);
    });
    block.layout = target;
    // The fixed surround mixes leave the LFE alone, so its bit can stay. Other channels may have
    // received signal and count as active, even those a rule has emptied.
    block.silent &= target.lfe != 0 ? channel_bit(kLfe) : 0;
}

void NUV_TVOX_PVT_layout_convert_helper(const nuv_tvox_band_buffer& bands, unsigned first_height,
                                        DownmixVariant variant)
{
    // The rule for 5.1.4, with the heights taken from where they are.
    nuv_tvox_band_buffer as_5_1_4 = bands;
    for (unsigned height = 0; height < k5_1_4.heights; ++height) {
        // Redirects channel entries without moving samples. For 7.1.4 with first_height 8, entries
        // 6 to 9 refer to channels 8 to 11, and the mix still lands in the first six channels of
        // the caller's buffer.
        as_5_1_4.channels[k5_1.total() + height] = bands.channels[first_height + height];
    }
    mix_rows(as_5_1_4, fold_rule(k5_1_4, k5_1, variant));
}

void NUV_TVOX_PVT_layout_convert_copy(const nuv_tvox_band_buffer& bands, unsigned from, unsigned to)
{
    for (const unsigned side : {kLeft, kRight}) {
        copy_channel(bands, to + side, bands, from + side);
        // Makes this a move. The two pairs must not overlap, or samples just copied would be
        // cleared.
        clear_channel(bands, from + side);
    }
}

}  // namespace nuv
