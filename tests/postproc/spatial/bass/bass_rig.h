// The virtual bass of a real instance, driven block by block in the band domain.
#pragma once

#include <functional>
#include <set>

#include "postproc/core/chain.h"
#include "tests/support/band_signal.h"
#include "tests/support/postproc_rig.h"

namespace test {

inline nuv_tvox_init_info bass_info(uint32_t variant, uint64_t rate = 48000,
                                    uint32_t filterbank = NUV_TVOX_FILTERBANK_LEGACY)
{
    nuv_tvox_init_info info = default_info();
    info.virtual_bass_process_enable = variant;
    info.sample_rate = rate;
    info.filterbank_mode = filterbank;
    return info;
}

// The levels, in dB against the tone itself, at which multiples of a stereo tone come out.
class ToneResponse {
public:
    ToneResponse(Instance& instance, double hertz, double amplitude)
        : hertz_(hertz), amplitude_(amplitude), rate_(instance->config.rate->sample_rate)
    {
        switch_defaults_off(instance);
        const Signal input = tone(seconds(1, rate_), hertz, amplitude, rate_);
        const Channels output = instance.run({input, input}, NUV_TVOX_LAYOUT_2_0);
        const Samples settled = last(output[1], input.size() / 2);
        settled_.assign(settled.begin(), settled.end());
    }

    double harmonic_db(int order) const
    {
        return to_db(std::abs(tone_at(settled_, order * hertz_, rate_)) / amplitude_);
    }

    // All but the tone and its harmonics up to `highest_order`.
    double rest_db(int highest_order) const
    {
        Signal rest = settled_;
        for (int order = 1; order <= highest_order; ++order) {
            const auto part = tone_at(settled_, order * hertz_, rate_);
            rest = mixed(rest,
                         tone(rest.size(), order * hertz_, -std::abs(part), rate_, std::arg(part)));
        }
        return to_db(rms(rest) * std::sqrt(2) / amplitude_);
    }

private:
    double hertz_;
    double amplitude_;
    double rate_;
    Signal settled_;
};

// Noise that can be asked for any slot again. It starts at slot 0.
inline tqs_cplx band_noise(unsigned channel, int slot, unsigned band)
{
    if (slot < 0) return {};
    Random random((uint64_t(slot) * nuv::kMaxChannels + channel) * 256 + band);
    return {float(random.uniform(-0.1, 0.1)), float(random.uniform(-0.1, 0.1))};
}

inline tqs_cplx band_silence(unsigned, int, unsigned)
{
    return {};
}

using Bands = std::set<unsigned>;

// A mix range in Hz at a rate, and the hybrid bands that it should reach.
struct MixRangeCase {
    uint64_t rate;
    uint32_t low;
    uint32_t high;
    Bands bands;
};

class BassRig {
public:
    // The value of a band at a slot. The upper bands follow the hybrid ones.
    using Source = std::function<tqs_cplx(unsigned channel, int slot, unsigned band)>;

    explicit BassRig(uint32_t variant, uint64_t rate = 48000,
                     uint32_t filterbank = NUV_TVOX_FILTERBANK_LEGACY)
        : delay(variant == NUV_TVOX_VIRTUAL_BASS_FFT ? 16 : 7),
          instance(bass_info(variant, rate, filterbank)),
          signal(nuv::k7_1_4, instance->config.rate->qmf_bands() == 2 * nuv::kBaseQmfBands),
          scratch_(nuv::VirtualBass::scratch_size(instance->config) + zep::kBufferSlack)
    {
    }

    // Commits, then runs the stage.
    void run(unsigned channels, const Source& source, unsigned blocks = 1)
    {
        instance.prepare();
        for (; blocks > 0; --blocks) {
            first_slot_ += int{nuv::kSlotsPerBlock};
            signal.block.for_each_buffer([&](auto& bands) { bands.channel_count = channels; });
            for_each_value([&](unsigned channel, int slot, unsigned band, tqs_cplx& value) {
                value = source(channel, slot, band);
            });
            process();
        }
    }

    // Calls visit(channel, slot, band, value) on the last block.
    template <class Visitor>
    void for_each_value(Visitor visit)
    {
        signal.block.for_each_buffer([&](const nuv::nuv_tvox_band_buffer& bands) {
            const unsigned first_band = &bands == signal.block.upper ? nuv::kHybridBands : 0;
            for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
                for (unsigned slot = 0; slot < nuv::kSlotsPerBlock; ++slot) {
                    for (unsigned band = 0; band < bands.band_count; ++band) {
                        visit(channel, first_slot_ + int(slot), first_band + band,
                              bands.slot(channel, slot)[band]);
                    }
                }
            }
        });
    }

    // Where in the last block a channel is not `source`, delayed.
    Bands changed_bands(const Source& source, unsigned only_channel)
    {
        Bands changed;
        for_each_value([&](unsigned channel, int slot, unsigned band, tqs_cplx value) {
            if (channel != only_channel) return;
            const tqs_cplx dry = source(channel, slot - delay, band);
            if (value.re != dry.re || value.im != dry.im) changed.insert(band);
        });
        return changed;
    }

    const int delay;  // slots
    Instance instance;
    BandSignal signal;
    nuv::ChannelMask silent = 0;  // as the stage is told
    nuv::BlockPlan plan;
    nuv::GainBudget budget;

private:
    void process()
    {
        nuv::Chain& chain = *instance->chain;
        scratch_.fill(0xFF);
        signal.block.silent = silent;
        nuv::Block block{.config = chain.config,
                         .rate = *chain.config.rate,
                         .params = instance->committed,
                         .call = instance->call,
                         .steering = chain.steering,
                         .leveler_weight_floor = chain.leveler_weight_floor,
                         .meters = chain.meters,
                         .scratch = zep::Carver(scratch_.data()),
                         .signal = signal.block,
                         .plan = plan,
                         .budget = budget};
        chain.virtual_bass.process(block);
        signal.block.silent = block.signal.silent;
    }

    GuardedMemory scratch_;
    int first_slot_ = -int{nuv::kSlotsPerBlock};
};

}  // namespace test
