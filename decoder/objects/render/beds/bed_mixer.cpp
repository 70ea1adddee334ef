/*
 * Works out how loudly one bed channel plays on each speaker of a layout. A mixer record is placed
 * in the caller's memory with its layout, and then takes the trim of a program. One route to the
 * gains puts the channel on its own speaker and applies the trim; the other folds it in at the
 * program's levels and leaves the trim out. Both can then spread the channel further, and both
 * scale last, so that the spread gains are scaled too.
 */
#include "decoder/objects/render/beds/bed_mixer.h"

#include <algorithm>

#include "common/carver.h"
#include "decoder/objects/render/base/gain_vector.h"
#include "decoder/objects/render/beds/bed_distribution.h"
#include "decoder/objects/render/beds/bed_fold.h"

namespace omc {
namespace {

// Replaces the gains, where the layout has speakers to spread the channel over.
void distribute_channel(const bed_mixer_ctx& mixer, uint32_t channel, oamd_bed_mask bed_mask,
                        std::span<float> gains)
{
    if (!is_height_channel(channel)) {
        return zep_omc_int_bed_distrib_process(channel, bed_mask, mixer, gains, nullptr);
    }
    // A height channel is spread only if some row is available; without one the gains set before
    // the call stay as they are.
    const HeightRows rows = zep_omc_int_bed_mixer_height_avail_get(mixer.layout, bed_mask, channel);
    if (rows != HeightRows{}) {
        zep_omc_int_bed_distrib_process(channel, bed_mask, mixer, gains, &rows);
    }
}

}  // namespace

size_t zep_omc_int_bed_mixer_query_memory()
{
    return sizeof(bed_mixer_ctx) + zep::kRecordSlack;
}

bed_mixer_ctx* zep_omc_int_bed_mixer_init(const speaker_config& layout, void* memory)
{
    auto* mixer = zep::place_record<bed_mixer_ctx>(memory);
    mixer->layout = layout;
    mixer->speaker_count = zep_omc_int_speaker_config_count(layout);
    return mixer;
}

bed_mixer_ctx& zep_omc_int_bed_mixer_program_set(bed_mixer_ctx& mixer, const ProgramTrim& trim)
{
    mixer.trim = trim;
    return mixer;
}

std::optional<uint32_t> zep_omc_int_bed_mixer_gains_get(const bed_mixer_ctx& mixer,
                                                        uint32_t channel, std::span<float> gains,
                                                        bool trim_bypass, bool distribute,
                                                        oamd_bed_mask bed_mask, float gain)
{
    std::ranges::fill(gains, 0.0f);
    const uint32_t own = nominal_speaker(channel);
    // Two bed channels lead to the LFE speaker, the fourth and the last, so the test is on the
    // speaker and not on the channel.
    const bool is_lfe = own == speaker::kLfe;
    if (!mixer.layout.has(own)) return is_lfe ? std::nullopt : std::optional{own};

    mixer.set_gain(gains, own, 1);
    if (distribute) distribute_channel(mixer, channel, bed_mask, gains);
    // The trim goes by where the channel is meant to be, not by where this layout has its speaker.
    const Position nominal = from_q15(zep_omc_int_A_SPEAKER_CONFIG_SPK_POS[own].position);
    const float trim = trim_bypass || is_lfe ? 1 : trim_gain(mixer.trim, nominal);
    scale_gains(gains, trim * gain * kObjectGainScale);
    return std::nullopt;
}

void zep_omc_int_bed_mixer_cbi_gains_get(const bed_mixer_ctx& mixer, uint32_t channel,
                                         std::span<float> gains, bool distribute,
                                         oamd_bed_mask bed_mask, const BedMixGains& mix, float gain)
{
    std::ranges::fill(gains, 0.0f);
    fold_bed_channel(mixer, channel, bed_mask, mix, gains);
    // Spreading has to follow the fold, since it replaces what the fold has written.
    if (distribute) distribute_channel(mixer, channel, bed_mask, gains);
    scale_gains(gains, gain * kObjectGainScale);
}

}  // namespace omc
