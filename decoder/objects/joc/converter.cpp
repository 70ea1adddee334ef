/*
 * Takes the PCM of a bed into the QMF domain and brings QMF objects back to PCM. Each bed channel
 * is scaled, delayed by a ring or a phase filter, and run through its own analysis bank; the LFE
 * has a path of its own that can also leave as delayed PCM. One layout routine serves both the
 * size query and the opening, so the two agree on memory. All paths share one PCM scratch, and the
 * gain that the input conversion sets at the start of a frame is also the LFE's, so that
 * conversion has to come before the LFE's.
 */
#include "decoder/objects/joc/converter.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "common/carver.h"
#include "common/ring_position.h"
#include "decoder/objects/joc/pcm_channel.h"
#include "decoder/objects/joc/phase90.h"
#include "decoder/objects/joc/qmf_channel.h"
#include "dsp/clip.h"
#include "dsp/primitives/measures.h"
#include "dsp/simd.h"
#include "zepdec/dsp/qmf.h"

namespace omc {
namespace {

constexpr uint32_t kPrototypePeriods = 5;
constexpr int32_t kFivePeriodKind = 2;
// As long as the delay of the phase filters, so that the channels in rings stay in step with Ls
// and Rs.
constexpr size_t kAlignmentDelay = kPhaseDelaySlots * kSlotSamples;
constexpr uint32_t kGainRampSamples = 256;
// Any negative value would do, since gain_of gives only positive ones.
constexpr float kGainUnset = -0.5f;

// Ls and Rs, which are delayed by their phase filters rather than as PCM.
constexpr bool is_surround(uint32_t position)
{
    return position == 3 || position == 4;
}

// Delays PCM slot by slot.
struct SlotRing {
    // The length has to be a whole number of slots, because append hands out each slot as one
    // unbroken run. Where the delay equals the length, the slot to read is the one that the next
    // append gives away, so read comes first.
    std::span<float> samples;
    size_t position = 0;

    // The slot that went in `delay` samples before the next one will.
    void read(size_t delay, float* slot) const
    {
        const size_t first = zep::ring_back(position, delay, samples.size());
        // A slot that runs over the end of the ring is finished from its start.
        const size_t before_wrap = std::min<size_t>(kSlotSamples, samples.size() - first);
        std::copy_n(&samples[first], before_wrap, slot);
        std::copy_n(samples.data(), kSlotSamples - before_wrap, slot + before_wrap);
    }

    // Where the next slot goes.
    float* append()
    {
        float* slot = &samples[position];
        // The position moves on before the caller has filled the slot, so the slot must be filled
        // before it is read back.
        position = zep::ring_next(position, samples.size(), kSlotSamples);
        return slot;
    }

    void clear() { std::ranges::fill(samples, 0.0f); }
};

// The way of one bed channel into the QMF domain. It has a ring or a phase filter.
struct InputPath {
    // Null in the LFE's path unless lfe_to_qmf is set.
    tqs_qmf_analysis_ctx* bank = nullptr;
    SlotRing ring;
    ph90_ctx* phase_filter = nullptr;
    uint32_t silent_slots = 0;  // that the bank has last taken in a row
};

// Gain of the last frame and of this one; scale_slot ramps between them at the start of the frame.
struct InputGain {
    float previous;
    float current;
};

// Equal values mean no ramp. write_pcm multiplies by the same headroom on the way out.
constexpr InputGain kFixedGain{1 / kQmfHeadroom, 1 / kQmfHeadroom};

}  // namespace

// Lies at the start of the static memory, with the rings, banks and filters behind it. It keeps
// pointers into the scratch given at opening, so that block has to stay in place for later calls.
struct qmf_converter {
    qmf_converter_cfg config;
    std::array<InputPath, kMaxDownmixChannels> positions;
    InputPath lfe;
    std::array<tqs_qmf_synthesis_ctx*, kMaxJocObjects> synthesis{};
    InputGain gain{kGainUnset, kGainUnset};
    // 0 after a reset, which makes the next conversion count as a change of layout.
    uint32_t previous_channel_count = 0;
    float* pcm = nullptr;  // scratch for the slots of one call
};

namespace {

// ---- Layout ----

struct BankSizes {
    uint32_t state = 0;
    uint32_t scratch = 0;
    uint32_t record = 0;

    explicit BankSizes(decltype(TQS_qmf_analysisL_query_mem) query)
    {
        query(kQmfBands, kFivePeriodKind, &state, &scratch, &record);
    }
};

// Returns false when a bank does not open.
bool lay_out(qmf_converter& converter, zep::Carver& memory, zep::Carver& scratch)
{
    // Also runs without memory, just to add up sizes. What is reserved may therefore depend on the
    // configuration alone, and pointers are stored only when the memory is live.
    const qmf_converter_cfg& config = converter.config;
    const BankSizes analysis(TQS_qmf_analysisL_query_mem);
    const BankSizes synthesis(TQS_qmf_synthesisL_query_mem);
    void* bank_scratch =
        scratch.reserve(std::max(analysis.scratch, config.pcm_output ? synthesis.scratch : 0));
    converter.pcm = scratch.reserve<float>(config.slots_per_call * kSlotSamples);

    bool opened = true;
    const auto add_bank = [&](auto*& bank, auto open, const BankSizes& sizes,
                              const auto& prototype) {
        void* state = memory.reserve(sizes.state);
        void* record = memory.reserve(sizes.record);
        // The reservations above must come before this return, or a size query would miss them.
        if (!memory.live()) return;
        bank = open(kQmfBands, config.slots_per_call, TQS_QMF_NO_TWIDDLES, kPrototypePeriods,
                    prototype.data(), state, bank_scratch, record);
        // A failure is remembered while the layout goes on.
        opened = opened && bank != nullptr;
    };
    const auto add_analysis = [&](InputPath& path) {
        add_bank(path.bank, tqs_qmf_analysisL_open, analysis,
                 tqs_qmf_filter_coeff_P5_p64sfz301_vec_ana);
    };
    const auto add_ring = [&](InputPath& path, size_t length) {
        float* samples = memory.buffer<float>(length);
        if (memory.live()) path.ring.samples = {samples, length};
    };
    const auto add_phase_filter = [&](InputPath& path) {
        size_t size = 0;
        size_t no_scratch = 0;
        zep_omc_int_ph90_qmf_query_mem(size, no_scratch);
        void* block = memory.reserve(size);
        // Whether this pointer is set later decides between filter and ring in convert_channel.
        if (memory.live()) zep_omc_int_ph90_qmf_init(path.phase_filter, block);
    };

    for (uint32_t position = 0; position < kMaxDownmixChannels; ++position) {
        InputPath& path = converter.positions[position];
        add_analysis(path);
        is_surround(position) ? add_phase_filter(path) : add_ring(path, kAlignmentDelay);
    }
    // The history must cover the longest delay that is read from it: kObjectPathDelay for PCM
    // output, kAlignmentDelay for QMF.
    add_ring(converter.lfe, size_t{config.lfe_history_slots} * kSlotSamples);
    if (config.lfe_to_qmf) add_analysis(converter.lfe);
    for (uint32_t object = 0; config.pcm_output && object < kMaxJocObjects; ++object) {
        add_bank(converter.synthesis[object], tqs_qmf_synthesisL_open, synthesis,
                 tqs_qmf_filter_coeff_P5_p64sfz301_vec_syn);
    }
    return opened;
}

// ---- Input ----

// Five bits of mantissa below the exponent; 0x80 gives 1/16.
float gain_of(uint16_t word)
{
    // 0x90 has exponent 4 and mantissa 16, so it gives 48 / 512 = 3/32. The smallest gain is
    // 1/256, for word 0, and the top two bits of the word are ignored.
    return std::ldexp(static_cast<float>(32 + (word & 31)), (word >> 5 & 0x1FF) - 13);
}

// Slot `slot` of the frame, times the gain.
void scale_slot(const tqs_buffer& in, uint32_t channel, uint32_t slot, InputGain gain, float* to)
{
    const uint32_t first = slot * kSlotSamples;
    const PcmChannel from(in, channel, first);
    // Past the ramp, or without a change, a constant gain is enough. A slot that starts within the
    // ramp is ramped as a whole, so slots must divide the 256 samples evenly.
    if (first >= kGainRampSamples || gain.current == gain.previous) {
        from.for_each(0, kSlotSamples,
                      [=](float sample, size_t i) { to[i] = sample * gain.current; });
        return;
    }
    const float step = (gain.current - gain.previous) / kGainRampSamples;
    // Continues the line where the previous slot left it. From gain 1 to 2, sample 0 of the frame
    // gets 1, sample 128 gets 1.5, and sample 256 would get 2.
    const float start = gain.previous + step * static_cast<float>(first);
    for (size_t i = 0; i < kSlotSamples; ++i) {
        to[i] = from[i] * (start + step * static_cast<float>(i));
    }
}

// A bed always has eight channels, of which many streams leave most silent. Once a bank holds
// nothing but silence, more of it changes nothing.
void analyse(const qmf_converter& converter, InputPath& path, QmfChannel out)
{
    constexpr uint32_t kBankSlots = 2 * kPrototypePeriods;
    const uint32_t slots = converter.config.slots_per_call;
    const bool is_silent =
        converter.pcm[0] == 0 && tqs::abs_max(converter.pcm, slots * kSlotSamples) == 0;
    // The bank is skipped only after ten silent slots. With four slots per call the count goes 4,
    // 8, 12, so three silent calls still run the bank and the fourth does not.
    if (is_silent && path.silent_slots >= kBankSlots) return silence_slots(out, slots);
    path.silent_slots = is_silent ? path.silent_slots + slots : 0;
    TQS_CLqmf_analysisL(path.bank, out, converter.pcm);
}

// One channel's slots of this call.
void convert_channel(qmf_converter& converter, InputPath& path, const tqs_buffer& in,
                     uint32_t channel, InputGain gain, PhaseTurn turn, uint32_t slot_offset,
                     QmfChannel out)
{
    const uint32_t slots = converter.config.slots_per_call;
    for (uint32_t i = 0; i < slots; ++i) {
        float* slot = converter.pcm + i * kSlotSamples;
        if (path.phase_filter == nullptr) {
            // The old slot goes to the scratch for the bank, and the new one then takes its place
            // in the ring. Samples are scaled on entry, so each keeps the gain of its own frame
            // through the delay.
            path.ring.read(kAlignmentDelay, slot);
            slot = path.ring.append();
        }
        scale_slot(in, channel, slot_offset + i, gain, slot);
    }
    analyse(converter, path, out);
    // Needed whatever the turn is, because this filter also supplies the delay that the other
    // channels get from their rings.
    if (path.phase_filter != nullptr) {
        zep_omc_int_ph90_qmf_process(*path.phase_filter, out, slots, turn);
    }
}

// Position p goes to out[p], or to out[p + 1] from the position `gap` on.
void convert_positions(qmf_converter& converter, const tqs_buffer& in, InputGain gain,
                       PhaseTurn turn, uint32_t slot_offset, const QmfChannel* out, uint32_t gap)
{
    // The LFE is among the channels but is no position: six channels give positions 0 to 4.
    const uint32_t count = in.channel_count - 1;
    for (uint32_t position = 0; position < count; ++position) {
        convert_channel(converter, converter.positions[position], in,
                        converter.config.position_channels[position], gain, turn, slot_offset,
                        out[position < gap ? position : position + 1]);
    }
    // Positions that the new layout lacks are emptied once per change, so that old sound does not
    // come out when they return. Their outputs are not written here.
    if (in.channel_count == converter.previous_channel_count) return;
    converter.previous_channel_count = in.channel_count;
    for (InputPath& absent : std::span(converter.positions).subspan(count)) {
        absent.ring.clear();
        TQS_qmf_analysisL_init(absent.bank);
    }
}

// ---- Output ----

void write_pcm(const float* from, size_t count, const PcmChannel& to)
{
    to.for_each(0, count, [=](float& sample, size_t i) {
        // Takes back the headroom, then clips, as the sum of a decoded object may exceed full
        // scale.
        sample = tqs::clip_to_full_scale(kQmfHeadroom * from[i]);
    });
}

}  // namespace

void zep_omc_int_converter_query_mem(size_t& static_size, size_t& scratch_size,
                                     const qmf_converter_cfg& config)
{
    zep::Carver memory;
    zep::Carver scratch;
    qmf_converter dry;
    dry.config = config;
    memory.take<qmf_converter>();
    lay_out(dry, memory, scratch);
    static_size = memory.size();
    // Added to the caller's total, whereas the static size is overwritten.
    scratch_size += scratch.size();
}

uint32_t zep_omc_int_converter_open(qmf_converter*& handle, void* static_mem, void* scratch,
                                    const qmf_converter_cfg& config)
{
    zep::Carver memory(static_mem);
    zep::Carver scratch_memory(scratch);
    // Must be taken first, as in the size query, and the handle is set even when a bank then fails
    // to open.
    handle = memory.take<qmf_converter>();
    handle->config = config;
    return lay_out(*handle, memory, scratch_memory) ? 0 : 1;
}

void zep_omc_int_converter_reset(qmf_converter& converter)
{
    // The next frame then starts at its own gain instead of ramping from the old one. Rings and
    // banks keep their contents.
    converter.gain.current = kGainUnset;
    converter.previous_channel_count = 0;
}

void zep_omc_int_converter_clear_lfe_history(qmf_converter& converter)
{
    converter.lfe.ring.clear();
}

void zep_omc_int_converter_close(qmf_converter*& handle)
{
    for (const InputPath& path : handle->positions) TQS_qmf_analysisL_close(path.bank);
    // The same conditions as in lay_out, since these banks exist only under them.
    if (handle->config.lfe_to_qmf) TQS_qmf_analysisL_close(handle->lfe.bank);
    if (handle->config.pcm_output) {
        for (tqs_qmf_synthesis_ctx* bank : handle->synthesis) TQS_qmf_synthesisL_close(bank);
    }
}

void zep_omc_int_converter_convert_input(qmf_converter& converter, const tqs_buffer& in,
                                         uint16_t gain_word, bool turn, uint32_t slot_offset,
                                         const QmfChannel* out)
{
    // The gain word counts only in the first call of a frame; later calls go on with the same
    // pair, so that the ramp runs on across them.
    if (slot_offset == 0) {
        const float before = converter.gain.current;
        const float gain = gain_of(gain_word);
        converter.gain = {before < 0 ? gain : before, gain};
    }
    // No position reaches this gap, so the outputs are not shifted and the LFE gets none here.
    convert_positions(converter, in, converter.gain, turn ? PhaseTurn::lag : PhaseTurn::none,
                      slot_offset, out, kMaxDownmixChannels);
}

void zep_omc_int_converter_process_lfe(qmf_converter& converter, const tqs_buffer& in, bool silence,
                                       uint32_t slot_offset, const tqs_buffer* out,
                                       const QmfChannel* qmf_out)
{
    const qmf_converter_cfg& config = converter.config;
    SlotRing& ring = converter.lfe.ring;
    for (uint32_t i = 0; i < config.slots_per_call; ++i) {
        if (config.pcm_output && out != nullptr) {
            std::array<float, kSlotSamples> delayed{};
            // Silence affects only what is written; the ring is still fed below, so its history
            // stays complete.
            if (!silence) ring.read(kObjectPathDelay, delayed.data());
            write_pcm(delayed.data(), kSlotSamples, {*out, 0, (slot_offset + i) * kSlotSamples});
        }
        if (config.lfe_to_qmf) ring.read(kAlignmentDelay, converter.pcm + i * kSlotSamples);
        // Appending comes after both reads, because their delays are counted from the slot about
        // to go in.
        scale_slot(in, config.lfe_channel, slot_offset + i, converter.gain, ring.append());
    }
    if (config.lfe_to_qmf) analyse(converter, converter.lfe, qmf_out[0]);
}

void zep_omc_int_converter_simple_convert_input(qmf_converter& converter, const tqs_buffer& in,
                                                uint32_t slot_offset, const QmfChannel* out)
{
    const uint32_t lfe = converter.config.lfe_channel;
    // The gap at the LFE's channel leaves its output free for the call below, which needs a
    // converter opened with lfe_to_qmf.
    convert_positions(converter, in, kFixedGain, PhaseTurn::none, slot_offset, out, lfe);
    convert_channel(converter, converter.lfe, in, lfe, kFixedGain, PhaseTurn::none, slot_offset,
                    out[lfe]);
}

void zep_omc_int_converter_convert_output_pcm(qmf_converter& converter, const QmfChannel* in,
                                              const ObjectFlags& active, uint32_t slot_offset,
                                              const tqs_buffer& out)
{
    const size_t count = converter.config.slots_per_call * kSlotSamples;
    for (uint32_t object = 0; object < kMaxJocObjects; ++object) {
        // Channel 0 is the LFE's, so object 0 goes to channel 1; the QMF inputs are shifted in the
        // same way.
        const PcmChannel to(out, object + 1, slot_offset * kSlotSamples);
        if (active[object] && converter.config.pcm_output) {
            TQS_Lqmf_synthesisCL(converter.synthesis[object], converter.pcm, in[object + 1]);
            write_pcm(converter.pcm, count, to);
        } else {
            // Also taken without PCM output, where there are no synthesis banks to run.
            to.silence(count);
        }
    }
}

}  // namespace omc
