// Ways to feed a post-processor instance and to measure what comes out, for the tests of its signal
// path and of every feature in it.
#pragma once

#include <vector>

#include "tests/dsp/filterbank/qmf_rig.h"
#include "tests/support/measure.h"
#include "tests/support/postproc_instance.h"

namespace test {

// From input to output, with every feature off.
inline constexpr double kChainGain = 1.0005;
inline constexpr size_t kLegacyPcmDelay = 1025;

// Both are on by default and would colour a measurement of anything else.
inline void switch_defaults_off(nuv_tvox_state* state)
{
    nuv_tvox_regulator_enable_set(state, 0);
    nuv_tvox_surround_decoder_enable_set(state, 0);
}

// Whole blocks at any rate.
inline size_t seconds(double duration, double rate = 48000)
{
    return static_cast<size_t>(duration * rate / 1024) * 1024;
}

inline Samples last(const Signal& signal, size_t count)
{
    return after(signal, signal.size() - count);
}

// Audio in the QMF domain, as the decoder hands it over.
class QmfAudio {
public:
    static constexpr uint32_t kBands = 64;

    explicit QmfAudio(const Channels& pcm) : slots_(static_cast<uint32_t>(pcm[0].size() / kBands))
    {
        for (const Signal& channel : pcm) analyse(channel);
    }

    uint32_t slots() const { return slots_; }

    // Valid until the next call.
    const clvec_buffer* window(uint32_t first_slot, uint32_t count)
    {
        window_.clear();
        for (auto& channel : slot_tables_) window_.push_back(&channel[first_slot]);
        const auto channels = static_cast<uint32_t>(window_.size());
        buffer_ = {channels, count, kBands, window_.data(), channels, count, kBands};
        return &buffer_;
    }

private:
    void analyse(const Signal& pcm)
    {
        Slots& values = values_.emplace_back(qmf_analysis({.slots = 1}, pcm));
        slot_tables_.push_back(row_pointers(tqs::as_complex(values.data()), slots_, kBands));
    }

    uint32_t slots_;
    std::vector<Slots> values_;
    std::vector<std::vector<tqs_cplx*>> slot_tables_;
    std::vector<tqs_cplx**> window_;
    clvec_buffer buffer_{};
};

// Like Instance::run, through the decoder's QMF analysis, which adds 288 samples of delay.
inline Channels run_qmf(Instance& instance, const Channels& input, uint32_t layout)
{
    constexpr uint32_t kSlotsPerCall = 24;
    QmfAudio audio(input);
    Channels output;
    for (uint32_t slot = 0; slot < audio.slots(); slot += kSlotsPerCall) {
        const clvec_buffer* window =
            audio.window(slot, std::min(kSlotsPerCall, audio.slots() - slot));
        const uint32_t channels =
            nuv_tvox_prepare_cqmf(instance, window, layout, nullptr, nullptr, nullptr, nullptr);
        if (channels == 0) return {};
        output.resize(channels, Signal(input[0].size()));
        instance.process(PlanarBuffer(output, size_t{slot} * QmfAudio::kBands).get());
    }
    return output;
}

// The PCM delay of an instance without virtual bass.
inline size_t pcm_delay(const Instance& instance)
{
    const nuv::RateConfig& rate = *instance->config.rate;
    return rate.legacy_filterbank ? kLegacyPcmDelay : size_t{2} * rate.frame_length;
}

// The signed gain, relative to kChainGain, with which a quiet tone on one input channel reaches
// each output channel once the chain has settled.
inline std::vector<double> tone_gains(Instance& instance, uint32_t layout, size_t channel,
                                      double hertz = 1000)
{
    const double rate = instance->config.rate->sample_rate;
    const size_t length = 48 * instance.block_length();
    Channels input(layout & 0xF, Signal(length));
    input[channel] = tone(length, hertz, 0.03, rate);

    std::vector<double> gains;
    for (const Signal& output : instance.run(input, layout)) {
        gains.push_back(match(output, input[channel], pcm_delay(instance), length / 2).gain /
                        kChainGain);
    }
    return gains;
}

}  // namespace test
