/*
 * Turns a band's direct share and its region into two input gains for each speaker row. pan_direct
 * multiplies the region's gains by the share's symmetric matrix, so that extraction and panning
 * become one step, and spread_centre then moves part of the centre row outwards in that same
 * result.
 */
#include "postproc/spatial/upmix/surround/direct_panning.h"

namespace nuv {
namespace {

struct CentreSplit {
    float kept;
    float each_side;
};

// In each split the square of `kept` and twice the square of `each_side` sum to 1, as in kHalf:
// 0.5 + 2 * 0.25. With full ambience, bands 0 and 1 move more than the others, and band 0 ignores
// `is_enabled`.
constexpr CentreSplit centre_split(unsigned band, bool full_ambience, bool is_enabled)
{
    constexpr CentreSplit kNone{1, 0};
    constexpr CentreSplit kHalf{kMinus3dB, 0.5f};
    constexpr CentreSplit kEven{0.5773503f, 0.5773503f};
    constexpr CentreSplit kMost{0.30290547f, 0.6738873f};
    constexpr CentreSplit kAll{0, kMinus3dB};

    if (full_ambience && band == 0) return kAll;
    if (full_ambience && band == 1) return is_enabled ? kMost : kHalf;
    return is_enabled ? kEven : kNone;
}

void add_scaled(DirectGains& to, DirectGains from, float gain)
{
    to.left += from.left * gain;
    to.right += from.right * gain;
}

}  // namespace

DirectPanning pan_direct(const PanRegion& region, DirectShare share)
{
    // Equal inputs in phase have shares of about 0.5 each. Between centre and right, the centre
    // then gets 8 * 0.1767767 * 0.5 = 0.707 from either input, and the right -0.5 + 0.5 = 0.
    const auto row_gains = [&](float from_left, float from_right) {
        return DirectGains{kStoredGainScale * (from_left * share.left + from_right * share.cross),
                           kStoredGainScale * (from_left * share.cross + from_right * share.right)};
    };
    DirectPanning rows{};
    rows[region.first_row] = row_gains(region.gains.left_to_first, region.gains.right_to_first);
    rows[region.second_row] = row_gains(region.gains.left_to_second, region.gains.right_to_second);
    return rows;
}

void spread_centre(DirectPanning& rows, const nuv_tvox_sd_spread& spread, unsigned band,
                   bool full_ambience, bool is_enabled)
{
    const CentreSplit split = centre_split(band, full_ambience, is_enabled);
    // Still zero unless the region had the centre as one of its two speakers, and then nothing
    // moves.
    const DirectGains centre = rows[spread.centre_row];
    const float each_side = kStoredGainScale * split.each_side;
    add_scaled(rows[spread.left_row], centre, spread.left_gain * each_side);
    add_scaled(rows[spread.right_row], centre, spread.right_gain * each_side);
    rows[spread.centre_row] = {centre.left * split.kept, centre.right * split.kept};
}

}  // namespace nuv
