// The float channels of one output as they lie in the caller's memory, and moves within them.
#pragma once

#include <array>
#include <cstddef>

#include "decoder/core/frame/format.h"

namespace omc {

inline constexpr int kMaxSliceLength = kMaxBlocks * kBlockBins;
inline constexpr int kMaxOutputChannels = 8;

// Output 0 continues the decoder's slots with two for a dependent substream.
inline constexpr int kFirstExtraSlot = kSlotCount;

// The output channel of each slot: outputs are in the order L R C LFE Ls Rs.
inline constexpr std::array<int, kMaxOutputChannels> zep_omc_int_tqs_ch2bc_chmap{0, 2, 1, 4,
                                                                                 5, 3, 6, 7};

// The channels fill one run of memory without gaps.
struct omc_chan_desc {
    float* data = nullptr;
    int channels = 0;
    int samples = 0;  // that each channel has room for
    int stride = 1;   // 1 when they are planar, else their number
    // That many of the last channels hold only zeros, and so does all that is delayed for them.
    int silent_channels = 0;

    bool is_planar() const { return stride == 1; }
    size_t size() const { return static_cast<size_t>(channels) * samples; }
    float* channel(int index) const
    {
        return data + ptrdiff_t{index} * (is_planar() ? samples : 1);
    }
    float& at(int index, int sample) const { return channel(index)[ptrdiff_t{sample} * stride]; }

    // Without the silent channels, where they lie apart from the others.
    omc_chan_desc sounding() const
    {
        return {data, channels - (is_planar() ? silent_channels : 0), samples, stride};
    }
    std::array<float*, kMaxOutputChannels> channel_pointers() const;
};

// Planar room for a few samples of every channel.
template <int kLength>
struct ChannelStore {
    std::array<float, size_t{kMaxOutputChannels} * kLength> samples{};

    omc_chan_desc view(int channels) { return {samples.data(), channels, kLength}; }
};

// Fills `store` with the samples from `position` on.
void save_samples(const omc_chan_desc& pcm, int position, const omc_chan_desc& store);

// Writes all of `store` over the first samples.
void restore_samples(const omc_chan_desc& store, const omc_chan_desc& pcm);

// Delays `length` samples by the length of the stores: `head` comes in at the front, and `tail`
// receives what falls off the end. The two stores must not be the same.
void push_through(const omc_chan_desc& head, const omc_chan_desc& pcm, int length,
                  const omc_chan_desc& tail);

}  // namespace omc
