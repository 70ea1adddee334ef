/*
 * Runs a frame through the mixer core, the limiter and the sample conversion, in the caller's main
 * buffer. The last block of both programs is kept unmixed until the next call, which mixes it
 * first, with the metadata it arrived with, into the head of its output. The mixer context
 * therefore carries the tails, their layout and their metadata from call to call. A refusal by the
 * core or the limiter does not end the call early; it is reported at the end.
 */
#include "decoder/api/mixer/program_mixer.h"

#include <algorithm>
#include <memory>

#include "common/carver.h"
#include "decoder/core/pcm/sample_conversion.h"

namespace omc {
namespace {

// Both programs are mixed at half their level, which the limiter makes up for.
constexpr float kHeadroom = 0.5f;
constexpr float kMakeUp = zep_omc_int_QVLIM_ONE_OVER_256_S / kHeadroom;

struct MixerMemory {
    std::byte* core;
    std::byte* limiter;
};

// Both the size query and the opening go through this function, so the size reported and the
// places handed out agree.
MixerMemory lay_out(zep::Carver& memory)
{
    return {memory.reserve(zep_omc_int_ms_mixer_query_mem()),
            memory.reserve(zep_omc_int_qvlim_query_memory(kMaxOutputChannels, nullptr, nullptr,
                                                          kLimiterDelay))};
}

omc_chan_desc channels_of(const tqs_buffer& buffer, int length)
{
    // The distance between planar channels is measured from the first two pointers, so these must
    // be set, and the channels must be evenly spaced.
    auto* first = static_cast<float*>(buffer.data[0]);
    // Planar channels lie a whole frame apart, also when fewer of its blocks were decoded.
    if (buffer.stride == 1) length = static_cast<int>(static_cast<float*>(buffer.data[1]) - first);
    return {first, static_cast<int>(buffer.channel_count), length, static_cast<int>(buffer.stride)};
}

void make_headroom(const omc_chan_desc& pcm)
{
    std::for_each_n(pcm.data, pcm.size(), [](float& sample) { sample *= kHeadroom; });
}

// Channels in the form that the core takes.
class CoreBuffer {
public:
    // There is room for kMaxOutputChannels pointers, and the copy does not check the number. All
    // buffers are marked as native, so the core finds no difference in data types.
    CoreBuffer(const omc_chan_desc& pcm, int output_mode, bool lfe)
        : buffer_{{static_cast<uint32_t>(pcm.channels), static_cast<uint64_t>(pcm.stride),
                   TQS_DATA_NATIVE, pointers_.data()},
                  static_cast<uint32_t>(output_mode),
                  lfe}
    {
        std::ranges::copy(pcm.channel_pointers(), pointers_.begin());
    }
    // buffer_ points into this object's own pointers_, and a copy would still refer to the
    // original's.
    CoreBuffer(const CoreBuffer&) = delete;

    const ms_mixer_buffer& get() const { return buffer_; }

private:
    std::array<void*, kMaxOutputChannels> pointers_{};
    ms_mixer_buffer buffer_;
};

struct Programs {
    omc_chan_desc main;
    omc_chan_desc assoc;
    MixLayout layout;
};

// `sum` may be the main program itself. The request leaves the ramp at restart, so changed gains
// glide from the previous targets, while unchanged ones need no ramp.
bool mix(mixer_ctx& mixer, const Programs& programs, const MixRequest& request, int count,
         const omc_chan_desc& sum)
{
    const MixLayout& layout = programs.layout;
    const CoreBuffer main(programs.main, layout.main_mode, layout.lfe);
    const CoreBuffer assoc(programs.assoc, layout.assoc_mode, layout.lfe);
    const CoreBuffer out(sum, layout.main_mode, layout.lfe);
    return zep_omc_int_ms_mixer_process(*mixer.ms_state, main.get(), &assoc.get(), nullptr, request,
                                        count, out.get()) == MixResult::ok;
}

// Returns false if the core refuses; the head is then the main program alone.
bool mix_tails_into_head(mixer_ctx& mixer, const MixSlice& slice)
{
    // Still the type set by the previous call, which is the one that the tails belong to.
    const bool is_mixed = mixer.mixdata.type != MixdataType::none;
    if (is_mixed) {
        // The core writes just the slots of the tail's layout; clearing keeps old samples out of
        // the other channels.
        mixer.head = {};
        const Programs tails{mixer.main_tail.view(kMaxOutputChannels),
                             mixer.assoc_tail.view(kMaxOutputChannels), mixer.tail_layout};
        // The lowest balance mutes the associated program without touching the metadata.
        const int balance = slice.mute_tail_assoc ? -kMaxMixBalance : mixer.balance;
        if (mix(mixer, tails, {mixer.mixdata, slice.downmix, balance}, kBlockBins,
                mixer.head.view(kMaxOutputChannels))) {
            return true;
        }
    }
    mixer.head = mixer.main_tail;
    return !is_mixed;
}

}  // namespace

size_t zep_omc_int_mixer_query_mem()
{
    return zep::carved_size(lay_out);
}

void zep_omc_int_mixer_open(mixer_ctx& mixer, void* memory)
{
    // Resets the whole context first, so the two pointers must be set afterwards.
    std::construct_at(&mixer);
    zep::Carver carver(memory);
    const MixerMemory parts = lay_out(carver);
    mixer.ms_state = zep_omc_int_ms_mixer_open(parts.core);
    mixer.limiter =
        zep_omc_int_qvlim_init(kMaxOutputChannels, kLimiterDelay, parts.limiter, nullptr);
    zep_omc_int_qvlim_set_enable(*mixer.limiter, true);
    zep_omc_int_qvlim_set_peak(*mixer.limiter, kHeadroom);
    zep_omc_int_qvlim_set_boost(*mixer.limiter, kMakeUp, kMakeUp);
}

MixerResult zep_omc_int_mixer_run(mixer_ctx& mixer, const MixSlice& slice, tqs_buffer& main,
                                  const tqs_buffer* assoc)
{
    const int length = slice.blocks * kBlockBins;
    const Programs programs{channels_of(main, length),
                            assoc != nullptr ? channels_of(*assoc, length) : omc_chan_desc{},
                            {mixer.main_mode, mixer.assoc_mode, slice.lfe}};
    // The tails are saved after this step, so they are already at half level when the next call
    // mixes them.
    make_headroom(programs.main);
    make_headroom(programs.assoc);
    // Must come before the metadata and the tails are replaced below.
    bool is_mix_ok = mix_tails_into_head(mixer, slice);

    const bool mixes = assoc != nullptr && mixer.use_mixdata;
    mixer.mixdata.type = mixes ? MixdataType::bitstream : MixdataType::none;
    // New metadata is taken over even when this frame is not mixed; without any, the last values
    // stay in force.
    if (mixer.new_mixdata) mixer.mixdata.bitstream = *mixer.new_mixdata;
    if (mixes) {
        // Leaves out the last block, which waits in the tails. If the core refuses, the main
        // program goes on alone.
        is_mix_ok = mix(mixer, programs, {mixer.mixdata, slice.downmix, mixer.balance},
                        length - kBlockBins, programs.main);
    }
    mixer.last_mix_ok = mixes && is_mix_ok;
    mixer.selection_changed = false;

    // The modes may change before the next call, so the tails keep the layout they were made with.
    mixer.tail_layout = programs.layout;
    save_samples(programs.assoc, length - kBlockBins, mixer.assoc_tail.view(kMaxOutputChannels));
    push_through(mixer.head.view(kMaxOutputChannels), programs.main, length,
                 mixer.main_tail.view(kMaxOutputChannels));

    // Comes after the tail has been saved, so that the held block is limited once, in the next
    // call.
    const bool is_limited = run_limiter(*mixer.limiter, programs.main, length, slice.sample_rate);
    // Takes the channel spacing rather than `length`, so that planar channels are covered when
    // fewer blocks were decoded.
    zep_omc_int_tqs_buffer_data_type_convert(main, main, programs.main.samples, mixer.out_type);
    main.data_type = mixer.out_type;
    if (!is_limited) return MixerResult::limiter_refused;
    return is_mix_ok ? MixerResult::ok : MixerResult::core_failed;
}

void zep_omc_int_tqs_buffer_data_type_convert(tqs_buffer& to, const tqs_buffer& from, int samples,
                                              uint32_t data_type)
{
    // Native samples stay as they are, and an unknown type leaves the buffer alone.
    if (!is_sample_type(data_type) || data_type == TQS_DATA_NATIVE) return;
    tqs_buffer converted{from.channel_count, from.stride, data_type, to.data};
    convert_samples(static_cast<const float*>(from.data[0]), to.data[0],
                    size_t{from.channel_count} * samples, data_type,
                    data_type == TQS_DATA_INT16 ? Rounding::truncated : Rounding::nearest);
    // Samples of another size move the channel starts, so the pointers are set anew, after the
    // first one has served as the source.
    point_channels(converted, to.data[0], samples);
}

}  // namespace omc
