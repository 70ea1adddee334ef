/*
 * Multiplies the hybrid bands of tuned channels by complex coefficients and keeps the mean
 * response of each analysis band as a level. Both come from one conversion at commit, so what
 * discount() subtracts matches what process() applies. The two also share find(), which decides
 * from the block's parameters whether a channel is tuned.
 */
#include "postproc/leveling/equalizers/complex_equalizer.h"

#include "postproc/leveling/bands/band_vector.h"

namespace nuv {

void ComplexEqualizer::lay_out(zep::Carver& memory, const InstanceConfig& config)
{
    // Without a tail no memory is taken; channels_ then stays null, and commit() has nothing to
    // fill.
    if (config.has_tail()) channels_ = memory.buffer<Channel>(config.max_channels);
}

ComplexEqualizer::Channel ComplexEqualizer::make_channel(const ComplexEqualizerChannel& tuning,
                                                         const RateConfig& rate)
{
    // Starts at zero: bins that no analysis band covers keep a zero coefficient, and process()
    // mutes them.
    Channel channel{};
    for (unsigned band = 0; band < rate.band_count; ++band) {
        double power = 0;
        for (unsigned bin = rate.band_start(band); bin < rate.band_edges[band]; ++bin) {
            const float re = static_cast<float>(tuning.block[2 * bin]) * 0x1p-15f;
            const float im = static_cast<float>(tuning.block[2 * bin + 1]) * 0x1p-15f;
            channel.coefficients[bin] = {std::ldexp(re, tuning.exponent),
                                         std::ldexp(im, tuning.exponent)};
            // The power is summed ahead of the exponent, which is the same for the whole channel
            // and is added once to the logarithm below.
            power += double{re} * re + double{im} * im;
        }
        const auto mean =
            static_cast<float>(power / (rate.band_edges[band] - rate.band_start(band)));
        // A band that is shut has no level to take out.
        if (mean == 0) continue;
        // Half the logarithm of a power is that of the amplitude. If every bin has re 0.5 and im 0
        // with exponent 1, the mean is 0.25, and -2 / 2 + 1 gives a response of 0, in keeping with
        // coefficients of 1.
        channel.response[band] =
            (quadratic_log2(mean) / 2 + static_cast<float>(tuning.exponent)) * kLevelPerDoubling;
    }
    return channel;
}

void ComplexEqualizer::commit(const InstanceConfig& config, const ParamChange& change)
{
    if (!channels_ || !change.touches(ParamGroup::complex_equalizer)) return;
    for (unsigned channel = 0; channel < config.max_channels; ++channel) {
        channels_[channel] =
            make_channel(change.now.tail.complex_equalizer.channels[channel], *config.rate);
    }
}

const ComplexEqualizer::Channel* ComplexEqualizer::find(const Block& block, unsigned channel) const
{
    // Only a channel below the instance's capacity can be given a tuning.
    const ComplexEqualizerParams& params = block.params.tail.complex_equalizer;
    return params.enable && params.channels[channel].active ? &channels_[channel] : nullptr;
}

void ComplexEqualizer::process(Block& block) const
{
    const nuv_tvox_band_buffer& bands = block.signal.bands;
    for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
        const Channel* tuning = find(block, channel);
        if (!tuning || block.signal.is_silent(channel)) continue;
        // A complex value fills two lanes, so a vector of four lanes advances by two bins. The
        // stride has to be a multiple of that step, or the last vector would reach past the slot.
        for (size_t bin = 0; bin < kHybridSlotStride; bin += simd::kLanes / 2) {
            const simd::f32v coefficient = simd::load(&tuning->coefficients[bin]);
            for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
                tqs_cplx* values = bands.slot(channel, slot) + bin;
                simd::store(values, simd::cplx_mul(simd::load(values), coefficient));
            }
        }
    }
}

void ComplexEqualizer::discount(const Block& block, OutputLevels& output) const
{
    for (unsigned group = 0; group < output.levels.group_count; ++group) {
        if (const Channel* tuning = find(block, output.channel_of[group])) {
            BandValues& levels = output.detector_levels[group];
            // Only the detector's levels change here; the output levels and the gathered gains
            // stay as they are.
            levels = (BandVector(levels) - tuning->response).values();
        }
    }
}

}  // namespace nuv
