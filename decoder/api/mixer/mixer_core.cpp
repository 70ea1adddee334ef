/*
 * Mixes up to two associated programs into the main one, slot by slot, with gains that glide to
 * new targets. A call first checks all its input, so that a refusal leaves the context and the
 * output untouched. It then sets the targets and the ramp position, overwrites each output slot
 * with the scaled main channel, and adds the others to it. All slots read the same ramp position,
 * which moves on once after the loop, so a ramp can span several calls.
 */
#include "decoder/api/mixer/mixer_core.h"

#include <algorithm>
#include <new>

#include "decoder/api/mixer/gain_ramp.h"
#include "dsp/simd.h"

namespace omc {
namespace {

// Null samples mean an absent channel, which mix() skips. The stride counts floats, not bytes.
struct Channel {
    float* samples = nullptr;
    uint64_t stride = 0;
};

// One input of an output channel.
struct Source {
    Channel channel;
    float start_gain;
    float target_gain;
};

// The output mode must already be known to lie inside the table; check() tests that before its
// first call here.
int acmod_of(const ms_mixer_buffer& buffer)
{
    return zep_omc_int_msmix_acmodtab[buffer.output_mode];
}

Channel channel_at(const ms_mixer_buffer& buffer, int slot)
{
    return {static_cast<float*>(buffer.pcm.data[slot]), buffer.pcm.stride};
}

// Without samples when the program has no such channel.
Channel channel_if_present(const ms_mixer_buffer& buffer, int slot)
{
    // The layout table marks the LFE slot for every acmod, so the buffer's own flag has to decide.
    const bool is_present =
        slot == kMixLfe ? buffer.has_lfe : zep_omc_int_msmix_chan_idtab[acmod_of(buffer)][slot];
    return is_present ? channel_at(buffer, slot) : Channel{};
}

Channel associated_channel(const ms_mixer_buffer& associated, int slot)
{
    // Every full-bandwidth slot reads the one mono channel; the pan gains decide where it is
    // heard.
    const bool is_panned = acmod_of(associated) == kMixAcmodMono && slot != kMixLfe;
    return channel_if_present(associated, is_panned ? kMixC : slot);
}

// Start and target are equal here, so this program is never ramped. A mono program goes at half
// gain to both sides of a stereo main one, and otherwise to the centre if there is one.
Source second_associated_source(const ms_mixer_buffer& second, int main_acmod, int slot)
{
    if (slot != kMixLfe) {
        const int acmod = acmod_of(second);
        if (acmod == kMixAcmodMono && main_acmod == kMixAcmodStereo) {
            return {channel_at(second, kMixC), 0.5f, 0.5f};
        }
        if (acmod == kMixAcmodStereo && main_acmod == kMixAcmodMono) slot = kMixL;
    }
    return {channel_if_present(second, slot), 1, 1};
}

MixResult check(const ms_mixer_buffer& main, const ms_mixer_buffer* associated,
                const ms_mixer_buffer* second, const MixRequest& request)
{
    const auto any_program = [&](auto is_wrong) {
        return is_wrong(main) || (associated && is_wrong(*associated)) ||
               (second && is_wrong(*second));
    };
    using Buffer = const ms_mixer_buffer&;
    if (any_program([&](Buffer it) { return it.pcm.data_type != main.pcm.data_type; })) {
        return MixResult::data_types_differ;
    }
    if (any_program(
            [](Buffer it) { return it.output_mode >= zep_omc_int_msmix_acmodtab.size(); })) {
        return MixResult::bad_output_mode;
    }
    if (request.balance < -kMaxMixBalance || request.balance > kMaxMixBalance) {
        return MixResult::bad_balance;
    }
    // The layouts must be tested first, since can_mix_into() would index and shift with kMixNone.
    if (any_program([](Buffer it) { return acmod_of(it) == kMixNone; }) ||
        (associated && !can_mix_into(acmod_of(main), acmod_of(*associated)))) {
        return MixResult::bad_layout;
    }
    return is_valid(request.mixdata) ? MixResult::ok : MixResult::bad_metadata;
}

void aim_at(ms_mixer_ctx& mixer, const MixGains& target, MixRamp ramp)
{
    // Before the first successful call there are no earlier gains to glide from.
    if (mixer.first) ramp = MixRamp::jump;
    if (ramp == MixRamp::finish_running && mixer.ramp_pos < kMixRampLength) return;
    // A restart glides from the previous targets, even if the ramp towards them had not ended.
    mixer.start = mixer.target;
    mixer.target = target;
    // The position never exceeds kMixRampLength, which keeps the unsigned subtractions from
    // wrapping.
    mixer.ramp_pos = ramp == MixRamp::restart ? 0 : kMixRampLength;
}

// out = gain * source, or out += gain * source.
template <bool Adds>
void mix(Channel out, const Source& source, uint32_t ramp_pos, uint32_t count)
{
    // Input and output may be the same channel, because each sample is loaded before its place is
    // written.
    const Channel in = source.channel;
    if (!in.samples || !out.samples) return;
    const auto mix_at = [&]<class V>(size_t i, V gain) {
        float* sum = out.samples + i * out.stride;
        const V term = gain * simd::load<V>(in.samples + i * in.stride);
        simd::store(sum, Adds ? simd::load<V>(sum) + term : term);
    };
    const float target = source.target_gain;
    const float step = target - source.start_gain;
    // At position 200, a call for 100 samples ramps 45 and mixes 55 at the target. Equal gains
    // need no ramp.
    const size_t ramping = step == 0 ? 0 : std::min(count, kMixRampLength - ramp_pos);
    for (size_t i = 0; i < ramping; ++i) {
        mix_at(i, source.start_gain + step * zep_omc_int_msmixgaininterptab[ramp_pos + i]);
    }
    // Vectors need adjacent samples on both sides; interleaved channels go one sample at a time.
    if (in.stride == 1 && out.stride == 1) {
        simd::for_each(count - ramping,
                       [&]<class V>(V, size_t i) { mix_at(ramping + i, simd::splat<V>(target)); });
    } else {
        for (size_t i = ramping; i < count; ++i) mix_at(i, target);
    }
}

}  // namespace

ms_mixer_ctx* zep_omc_int_ms_mixer_open(void* memory)
{
    return new (memory) ms_mixer_ctx;
}

MixResult zep_omc_int_ms_mixer_process(ms_mixer_ctx& mixer, const ms_mixer_buffer& main,
                                       const ms_mixer_buffer* associated,
                                       const ms_mixer_buffer* second_associated,
                                       const MixRequest& request, uint32_t count,
                                       const ms_mixer_buffer& out)
{
    const MixResult result = check(main, associated, second_associated, request);
    if (result != MixResult::ok) return result;

    const int acmod = acmod_of(main);
    const bool is_mono = associated && acmod_of(*associated) == kMixAcmodMono;
    aim_at(mixer, target_gains(request.mixdata, {acmod, request.downmix, is_mono, request.balance}),
           request.ramp);

    for (int slot = 0; slot < kMixSlotCount; ++slot) {
        const Channel own = channel_if_present(main, slot);
        // Associated channels without a counterpart in the main layout are dropped here.
        if (!own.samples) continue;
        const Channel sum = channel_at(out, slot);
        // This has to come first: it replaces what the output held, and the later calls add to it.
        mix<false>(sum, {own, mixer.start.main[slot], mixer.target.main[slot]}, mixer.ramp_pos,
                   count);
        if (associated) {
            const Source source{associated_channel(*associated, slot), mixer.start.associated[slot],
                                mixer.target.associated[slot]};
            mix<true>(sum, source, mixer.ramp_pos, count);
        }
        if (second_associated) {
            const Source source = second_associated_source(*second_associated, acmod, slot);
            mix<true>(sum, source, mixer.ramp_pos, count);
        }
    }
    mixer.ramp_pos += std::min(count, kMixRampLength - mixer.ramp_pos);
    mixer.first = false;
    return MixResult::ok;
}

}  // namespace omc
