// A post-processor instance for tests, in exactly the memory that it asks for.
#pragma once

#include <algorithm>
#include <vector>

#include "postproc/control/state.h"
#include "tests/support/guarded_memory.h"
#include "tests/support/signals.h"
#include "zepdec/postproc.h"

namespace test {

// 48 kHz, the legacy filterbank, twelve channels and the full chain.
constexpr nuv_tvox_init_info default_info()
{
    return {48000, NUV_TVOX_FILTERBANK_LEGACY, 0, 0, NUV_TVOX_VIRTUAL_BASS_NONE,
            12,    NUV_TVOX_PROFILE_FULL};
}

constexpr nuv_tvox_init_info info_at(uint32_t sample_rate)
{
    nuv_tvox_init_info info = default_info();
    info.sample_rate = sample_rate;
    return info;
}

// Planar float audio as the library takes it.
class PlanarBuffer {
public:
    // Keeps bare pointers into the channels, which must outlive this object and not be resized
    // meanwhile. Every channel needs audio from offset on.
    PlanarBuffer(Channels& channels, size_t offset)
    {
        for (Signal& channel : channels) pointers_.push_back(channel.data() + offset);
        buffer_ = {static_cast<uint32_t>(pointers_.size()), 1, TQS_DATA_FLOAT, pointers_.data()};
    }
    // A copy's buffer_ would still point to the pointer list of the original.
    PlanarBuffer(const PlanarBuffer&) = delete;

    const tqs_buffer* get() const { return &buffer_; }

private:
    std::vector<void*> pointers_;
    tqs_buffer buffer_;
};

// Noise that differs from channel to channel.
inline Channels noise_channels(size_t channels, size_t length, double peak)
{
    Channels noises;
    for (size_t channel = 0; channel < channels; ++channel) {
        // The last argument depends on the channel alone, so repeated calls with equal arguments
        // ask for the same noise.
        noises.push_back(noise(length, peak, channel + 1));
    }
    return noises;
}

// Owns the persistent and the scratch memory of one state. Each block goes through prepare and
// then process; run() does both for a whole signal.
class Instance {
public:
    // state_ is declared last because it is set up inside memory_. The misalignment applies to
    // that block only, not to the scratch.
    explicit Instance(const nuv_tvox_init_info& info = default_info(), uint8_t junk = 0xFF,
                      size_t misalignment = 0)
        : memory_(nuv_tvox_query_memory(&info), junk, misalignment),
          scratch_(nuv_tvox_query_scratch(&info), junk),
          junk_(junk),
          state_(nuv_tvox_init(&info, memory_.data()))
    {
    }
    // This runs before the members go, so the guards around the memory are checked after the
    // shutdown has made its last writes.
    ~Instance() { nuv_tvox_shutdown(state_); }

    operator nuv_tvox_state*() const { return state_; }
    nuv_tvox_state* operator->() const { return state_; }
    size_t block_length() const { return state_->config.rate->frame_length; }

    // Prepares one block of silence, and so commits. Returns the output channels.
    uint32_t prepare(uint32_t layout = NUV_TVOX_LAYOUT_2_0,
                     const nuv_tvox_mi_metadata* mi = nullptr,
                     const nuv_tvox_downmix_config* downmix = nullptr)
    {
        // All channels share this one silent array, so a block may not be longer than 1024
        // samples.
        static float silence[1024];
        static const std::vector<void*> channels(NUV_TVOX_MAX_CHANNELS, silence);
        // The low four bits of the layout serve as its channel count.
        const tqs_buffer input{layout & 0xF, 1, TQS_DATA_FLOAT,
                               const_cast<void**>(channels.data())};
        return nuv_tvox_prepare(state_, 1, &input, layout, mi, downmix, nullptr, nullptr);
    }

    // The scratch block is filled with junk first.
    nuv_tvox_mi_metadata process(const tqs_buffer* output)
    {
        // Nothing can be carried from one call to the next in scratch this way.
        scratch_.fill(junk_);
        return nuv_tvox_process(state_, output, scratch_.data());
    }

    // Takes whole blocks. Empty when the input is refused.
    Channels run(Channels input, uint32_t layout, size_t blocks_per_call = 4,
                 const nuv_tvox_mi_metadata* mi = nullptr)
    {
        // The length must be a multiple of block_length(). Ten blocks at four per call are taken
        // as 4, 4 and 2.
        const size_t length = input.front().size();
        Channels output;
        for (size_t done = 0; done < length; done += blocks_per_call * block_length()) {
            const auto blocks =
                static_cast<uint32_t>(std::min(blocks_per_call, (length - done) / block_length()));
            const PlanarBuffer source(input, done);
            const uint32_t channels = nuv_tvox_prepare(state_, blocks, source.get(), layout, mi,
                                                       nullptr, nullptr, nullptr);
            // A refusal at any point also discards the output of earlier calls.
            if (channels == 0) return {};
            // The first pass creates the channels at full length; while the count stays the same,
            // later passes leave the finished blocks alone.
            output.resize(channels, Signal(length));
            // Output goes to the same offset as its input, so any delay of the processing remains
            // visible in the result.
            process(PlanarBuffer(output, done).get());
        }
        return output;
    }

private:
    GuardedMemory memory_;
    GuardedMemory scratch_;
    uint8_t junk_;
    nuv_tvox_state* state_;
};

}  // namespace test
