#include "postproc/spatial/bass/virtual_bass.h"

#include <span>

namespace nuv {
namespace {

bool holds_signal(const nuv_tvox_band_buffer& bands, unsigned channel)
{
    // Without an early exit, so that it runs on vectors.
    unsigned sounding = 0;
    for (const float value : std::span(bands.floats(channel), bands.floats_per_channel())) {
        sounding |= value != 0;
    }
    return sounding != 0;
}

// A channel that came in silent may leave with earlier audio, or with the other channel's
// harmonics, and the tail must not pass it by.
void update_silent_channels(nuv_tvox_block_record& signal)
{
    signal.for_each_buffer([&](const nuv_tvox_band_buffer& bands) {
        for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
            if (signal.is_silent(channel) && holds_signal(bands, channel)) {
                signal.silent &= ~channel_bit(channel);
            }
        }
    });
}

}  // namespace

void VirtualBass::lay_out(zep::Carver& memory, const InstanceConfig& config)
{
    switch (config.virtual_bass) {
        case VirtualBassVariant::fft: fft_ = fft_bass_lay_out(memory, config); break;
        case VirtualBassVariant::inlined: inline_ = inline_bass_lay_out(memory, config); break;
        case VirtualBassVariant::none: return;
    }
    const bool is_fft = config.virtual_bass == VirtualBassVariant::fft;
    upper_ = SlotDelay(memory, kMaxChannels, config.rate->qmf_bands() - kBaseQmfBands,
                       is_fft ? kFftBassDelay : kInlineBassDelay);
}

size_t VirtualBass::scratch_size(const InstanceConfig& config)
{
    switch (config.virtual_bass) {
        case VirtualBassVariant::fft: return fft_bass_scratch_size();
        case VirtualBassVariant::inlined: return inline_bass_scratch_size(config);
        case VirtualBassVariant::none: break;
    }
    return 0;
}

void VirtualBass::init(const InstanceConfig& config)
{
    if (fft_) fft_bass_init(*fft_, *config.rate);
    if (inline_) inline_bass_init(*inline_, *config.rate);
}

void VirtualBass::commit(const InstanceConfig& config, const ParamChange& change)
{
    if (fft_ && change.touches(ParamGroup::vbass_fft)) {
        fft_bass_commit(*fft_, *config.rate, change.before.fft_bass, change.now.fft_bass);
    }
    if (inline_ && change.touches(ParamGroup::vbass_inline)) {
        inline_bass_commit(*inline_, *config.rate, change.before.inline_bass,
                           change.now.inline_bass);
    }
}

void VirtualBass::reset(const InstanceConfig&)
{
    if (fft_) fft_bass_reset(*fft_);
    if (inline_) {
        NUV_TVOX_PVT_vbass2_reset(*inline_);
        inline_->fade = {};
    }
    upper_.clear();
    channels_ = kStereo.total();
    volume_block_was_off_ = false;
}

void VirtualBass::process(Block& block)
{
    if (!fft_ && !inline_) return;
    nuv_tvox_block_record& signal = block.signal;

    if (signal.bands.channel_count < channels_) {
        drop_channels_from(signal.bands.channel_count);
    } else {
        follow_volume_block(block);
    }
    channels_ = signal.bands.channel_count;

    if (signal.upper) upper_.exchange(*signal.upper);
    if (fft_) fft_bass_process(*fft_, signal.bands, block.scratch);
    if (inline_) inline_bass_process(*inline_, signal.bands, block.scratch);
    update_silent_channels(signal);
}

// So that they bring no old audio when they come back.
void VirtualBass::drop_channels_from(unsigned first)
{
    for (unsigned channel = first; channel < channels_; ++channel) {
        if (fft_) fft_->dry.clear_channel(channel);
        if (inline_) inline_bass_clear_channel(*inline_, channel);
    }
    upper_.clear();
}

// The tail applies the leveler's boost as soon as the leveler is on, but the audio that is under
// way has not been levelled and would jump by that much.
void VirtualBass::follow_volume_block(const Block& block)
{
    const float boost = block.budget.volmax_boost;
    if (volume_block_was_off_ && block.plan.volume_block_active && boost > 0) {
        const unsigned channels = block.signal.bands.channel_count;
        const float gain = NUV_TVOX_PVT_hdr_P2powLP(boost, -kFineLog2GainPerLevel);
        if (fft_) NUV_TVOX_PVT_vbass1_process(*fft_, channels, gain);
        if (inline_) inline_->dry.scale_first_channels(channels, gain);
        upper_.scale(gain);
    }
    volume_block_was_off_ = !block.plan.volume_block_active;
}

}  // namespace nuv
