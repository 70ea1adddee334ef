/*
 * Renders a block for two ears and prepares it for two loudspeakers. Part of the centre is set
 * aside first, while the rest is equalised, rendered and sent through the crosstalk canceller. The
 * part set aside joins the two resulting channels at the end. The order matters, because each step
 * works in place on the same bands.
 */
#include "postproc/spatial/virtualizer/speaker/advanced_speaker.h"

#include <algorithm>

#include "postproc/base/routing/channel_ops.h"
#include "postproc/spatial/virtualizer/advanced/channel_sources.h"
#include "postproc/spatial/virtualizer/speaker/speaker_layout.h"

namespace nuv {
namespace {

// Both loudspeakers play the centre, so each gets about half its power: 0.707 * 0.707 is 0.5.
constexpr float kCentreGain = 0.707f;

nuv_tvox_band_buffer carve_centre(zep::Carver& scratch)
{
    return carve_band_buffer(scratch, 1, kHybridBands);
}

// Two loudspeakers place the centre well by themselves, and without colouring it.
nuv_tvox_band_buffer split_centre(const nuv_tvox_band_buffer& bands, float share,
                                  zep::Carver scratch)
{
    // The shares are amplitudes that add up to 1. With a share of 0.25, a quarter bypasses the
    // renderer and three quarters stay in the centre channel, which must be copied before it is
    // scaled.
    const nuv_tvox_band_buffer centre = carve_centre(scratch);
    copy_channel(centre, 0, bands, kCentre);
    scale_channel(centre, 0, share);
    scale_channel(bands, kCentre, 1 - share);
    return centre;
}

void add_centre(const nuv_tvox_band_buffer& bands, const nuv_tvox_band_buffer& centre)
{
    for (const unsigned channel : {kLeft, kRight}) {
        for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
            NUV_TVOX_PVT_slot_weighted_add(bands.slot(channel, slot), centre.slot(0, slot), 1,
                                           kCentreGain);
        }
    }
}

void equalise(const nuv_tvox_band_buffer& bands, const SlotVector& gains)
{
    for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
        if (channel == kLfe) continue;
        for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
            tqs_cplx* const values = bands.slot(channel, slot);
            for (unsigned bin = 0; bin < kHybridSlotStride; bin += kBinsPerVector) {
                // Only the real parts of the gains count, so phases stay as they are.
                simd::store(values + bin, simd::load(values + bin) * real_gains(&gains[bin]));
            }
        }
    }
}

}  // namespace

size_t advanced_speaker_scratch_size()
{
    // Measures the very function that carves the buffer, so the two cannot drift apart.
    return zep::carved_size(carve_centre);
}

void render_advanced_speaker(nuv_tvox_advvirt_handle& renderer,
                             nuv_tvox_virtualizer_filter_set& set, Block& block)
{
    const VirtualizerParams& params = block.params.virtualizer;
    nuv_tvox_band_buffer& bands = block.signal.bands;
    arrange_virtual_speakers(block.signal, block.params.output.mode);
    // Must precede the uses of the set below: the centre share and the equaliser gains are read
    // from it.
    NUV_TVOX_PVT_virtualizer_filter_set_select(set, block.rate, params.front_angle);

    const nuv_tvox_band_buffer centre = split_centre(bands, set.centre_share, block.scratch);
    equalise(bands, *set.gains);
    render_channels(renderer, built_in_tuning(block.rate), Playback::speakers,
                    params.speaker_config, block);
    // The higher of the two starting points wins; the canceller works on ear signals, so it has to
    // follow the rendering.
    cancel_crosstalk(set, block.rate,
                     std::max(block.first_full_band, params.advanced_speaker_start_bin), bands);
    add_centre(bands, centre);
}

}  // namespace nuv
