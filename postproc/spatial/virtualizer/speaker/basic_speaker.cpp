/*
 * Widens the pairs of a block in place, each through a grid of angle filters of its own. init
 * designs filters for the default loudspeaker angle ahead of time, and reset clears the running
 * state alone. process first brings the block to the layout of the output mode, because the pair
 * positions and nominal angles are read from that layout, and then steers the pairs by one common
 * amount.
 */
#include "postproc/spatial/virtualizer/speaker/basic_speaker.h"

#include <algorithm>

#include "postproc/base/routing/channel_ops.h"
#include "postproc/base/scalar_params.h"
#include "postproc/spatial/virtualizer/speaker/speaker_layout.h"

namespace nuv {
namespace {

// Nominal angles in degrees.
constexpr int32_t kAhead = 30;
constexpr int32_t kHalfSide = 60;
constexpr int32_t kSide = 90;

// Without the stereo matrix output, the pairs go all the way to their nominal angles. Otherwise
// the amount may be capped through a reference, so the cap is also written back into the block:
// 1.3 becomes 1 there too.
float steering_amount(Block& block)
{
    if (!block.plan.stereo_matrix_output) return 1;
    float& amount = block.steering.virtualizer_amount;
    if (block.plan.leveler_on_stereo_virtualizer) amount = std::min(amount, 1.0f);
    return amount;
}

}  // namespace

void BasicSpeakerVirtualizer::init(const RateConfig& rate)
{
    constexpr auto kDefaultAngle = static_cast<int32_t>(kFrontSpeakerAngle.fallback);
    const LowFrequencyExponents& exponents = low_frequency_exponents(rate);
    prepare_angle_grid(grids_[kFront], rate, {kDefaultAngle, kAhead}, &exponents);
    prepare_angle_grid(grids_[kSurround], rate, {kDefaultAngle, kSide}, &exponents);
    // Both pairs have the same default span, so a copy spares a second design.
    grids_[kHeight] = grids_[kSurround];
}

void BasicSpeakerVirtualizer::reset()
{
    for (nuv_tvox_angle_filter_grid& grid : grids_) grid.state = {};
}

void BasicSpeakerVirtualizer::process(Block& block)
{
    nuv_tvox_block_record& signal = block.signal;
    const VirtualizerParams& params = block.params.virtualizer;
    arrange_virtual_speakers(signal, block.params.output.mode);

    const float steering = steering_amount(block);
    const unsigned start_bin =
        std::max(block.first_full_band, block.rate.band_start(params.start_band));
    const auto widen = [&](Pair pair, unsigned left, uint32_t speaker_angle, int32_t nominal) {
        // An angle of 0 turns the widening of this pair off.
        if (speaker_angle == 0) return;
        NUV_TVOX_PVT_angle_filter_interpolate(grids_[pair], {signal.bands, left, start_bin},
                                              block.rate,
                                              {static_cast<int32_t>(speaker_angle), nominal},
                                              &low_frequency_exponents(block.rate), steering);
        // Each channel now holds some of the other.
        if (signal.is_silent(left) != signal.is_silent(left + 1)) {
            signal.silent &= ~(first_channels(2) << left);
        }
    };

    const bool has_backs = signal.layout.ear_level == k7_1.ear_level;
    const unsigned heights = signal.layout.heights;
    // Heights come last in the channel order: 7.1.4 has 12 channels, so they start at 8 and the
    // rear height pair at 10.
    const unsigned first_height = signal.layout.total() - heights;
    widen(kFront, kLeft, params.front_angle, kAhead);
    widen(kSurround, kLeftSurround, params.surround_angle, has_backs ? kHalfSide : kSide);
    if (has_backs) widen(kRearSurround, kLeftBack, params.rear_surround_angle, kSide);
    if (heights >= 2) {
        widen(kHeight, first_height, params.height_angle, heights == 4 ? kAhead : kSide);
    }
    if (heights == 4) widen(kRearHeight, first_height + 2, params.rear_height_angle, kSide);
}

}  // namespace nuv
