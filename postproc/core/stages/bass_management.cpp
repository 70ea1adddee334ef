/*
 * Shapes the low hybrid sub-bands around the LFE channel. One step weights an existing LFE and
 * clears everything above its sub-bands; the other splits a share of each sounding channel's
 * sub-bands off into the LFE. The shares are computed when the extraction parameters change and
 * only read while processing, so a commit has to come before the first block.
 */
#include "postproc/core/stages/bass_management.h"

#include <algorithm>

#include "postproc/base/routing/channel_ops.h"

namespace nuv {
namespace {

// Three squarings give the powers 2, 4 and 8. The result fits a float for frequencies below 65536
// Hz.
float eighth_power(uint32_t hertz)
{
    auto value = static_cast<float>(hertz);
    for (int squaring = 0; squaring < 3; ++squaring) value *= value;
    return value;
}

// The first hybrid band whose centre lies above the cutoff.
unsigned band_above(uint32_t cutoff, const RateConfig& rate)
{
    // If no centre lies above the cutoff, the result is the number of positions, one past the last
    // band.
    const auto above = std::find_if(
        kHybridBandPositions.begin(), kHybridBandPositions.end(), [&](uint32_t position) {
            return cutoff * kHybridPositionScale < position * rate.base_rate;
        });
    return static_cast<unsigned>(above - kHybridBandPositions.begin());
}

}  // namespace

void condition_lfe(Block& block)
{
    const nuv_tvox_block_record& signal = block.signal;
    if (signal.layout.lfe == 0) return;
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        tqs_cplx* bands = signal.bands.slot(kLfe, slot);
        for (unsigned band = 0; band < kHybridSubBands; ++band) {
            bands[band] *= block.rate.lfe_weights[band];
        }
        std::fill(bands + kHybridSubBands, bands + kHybridBands, tqs_cplx{});
    }
    if (signal.upper) clear_channel(*signal.upper, kLfe);
}

void BassExtraction::commit(const InstanceConfig& config, const ParamChange& change)
{
    if (!change.touches(ParamGroup::bass_extraction)) return;
    const uint32_t cutoff = change.now.bass_extraction.cutoff;
    const float corner = eighth_power(cutoff);
    for (unsigned band = 0; band < kHybridSubBands; ++band) {
        // The share is one half at the cutoff, 256/257 an octave below it and 1/257 an octave
        // above.
        weights_[band] = corner / (corner + eighth_power(config.rate->hybrid_centres[band]));
    }
    cutoff_band_ = band_above(cutoff, *config.rate);
}

void BassExtraction::process(Block& block) const
{
    if (!block.params.bass_extraction.enable) return;
    nuv_tvox_block_record& signal = block.signal;
    // Comes before the loop, which writes to the LFE channel and reads the channel count.
    add_silent_lfe(signal);

    for (unsigned channel = 0; channel < signal.bands.channel_count; ++channel) {
        if (channel == kLfe || signal.is_silent(channel)) continue;
        for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
            tqs_cplx* source = signal.bands.slot(channel, slot);
            tqs_cplx* lfe = signal.bands.slot(kLfe, slot);
            for (unsigned band = 0; band < kHybridSubBands; ++band) {
                const tqs_cplx bass = source[band] * weights_[band];
                lfe[band] += bass;
                // What the LFE gains is taken from the source, so their sum stays the same.
                source[band] -= bass;
            }
        }
    }
    // The LFE now carries bass, and code that skips silent channels would otherwise drop it.
    signal.silent &= ~channel_bit(kLfe);
    block.first_full_band = cutoff_band_;
}

}  // namespace nuv
