/*
 * Plays a program whose independent substream may be joined by a dependent one that adds or
 * replaces channels. Output 0 merges both: each substream has its own back end, the routing gives
 * every channel its slot, and a channel map collected on the way reports what was played. The
 * remaining outputs are played from the frame already decoded for output 0. Limiting and loudness
 * come last, when all samples are in place.
 */
#include "decoder/api/program/dependent_path.h"

#include <algorithm>
#include <utility>

#include "decoder/api/output/channel_map.h"
#include "decoder/api/program/channel_remap.h"
#include "decoder/api/program/dependent_routing.h"
#include "decoder/core/pcm/sample_conversion.h"

namespace omc {
namespace {

// In the AC-3 coding of acmod the lowest bit stands for the centre: 3/2 is 7 and has one, 2/2 is 6
// and has none.
constexpr bool has_centre(int acmod)
{
    return (acmod & 1) != 0;
}

// A bed has two surrounds and one program.
void shape_as_bed(BackEndRun& run)
{
    const int acmod = run.input_acmod;
    if (acmod == kAcmodDualMono) run.hook = zep_omc_int_channel_remap_clear_r;
    // Dual mono keeps its mode and only loses its second program. A single surround is declared as
    // a pair, and the hook fills the second slot.
    if (acmod != kAcmod2_1 && acmod != kAcmod3_1) return;
    run.hook = zep_omc_int_channel_remap_split_ms;
    run.input_acmod = acmod == kAcmod2_1 ? kAcmod2_2 : kAcmod3_2;
}

// Makes a back end go by the DRC words of another front end's frame.
void hold_drc_of(const fed_ctx& source, bed_ctx& bed)
{
    // Without decoded blocks there are no words to hold, so the back end keeps to its own.
    if (source.decoded_blocks == 0) return;
    bed.controls.uses_held_drc = true;
    for (int program = 0; program < kMaxFramePrograms; ++program) {
        // A frame with one program gives its words to both entries.
        const int sent = std::min(program, source.bsi->nprogs - 1);
        bed.held.program[program] = source.bsi->program[sent];
        for (int block = 0; block < kMaxBlocks; ++block) {
            // A short frame repeats its last block: with 3 decoded blocks, block 4 reads the
            // record at start_block + 2.
            const int record = source.start_block + std::min(block, source.decoded_blocks - 1);
            bed.held.words[block][program] = source.blocks[record].drc[sent];
        }
    }
}

// Output 0 in one time slice.
class JointOutput {
public:
    explicit JointOutput(const Program& program) : program_(program) {}

    // The order matters. Decoding comes before the decorrelator flags, and these before the back
    // ends. The independent channels start the channel map, to which the later steps add or from
    // which they remove.
    void run()
    {
        if (!routing_.is_used()) dependent_.frame = nullptr;
        program_.decode();
        for (bed_ctx* bed : {&first_bed_, &second_bed_}) {
            // Cleared for both in each slice, since decode_dependent_frame sets it for one of them
            // at most.
            bed->controls.uses_held_drc = false;
            bed->forces_attenuation = folds_centre_;
        }
        if (routing_.is_used()) decode_dependent_frame();
        zep_omc_int_derive_output_flags(program_, routing_.is_used() ? &dependent_.bsi() : nullptr);

        // Read before the back ends run, so that it tells the state in which this slice began.
        const bool has_faded_out = second_bed_.controls.fade == kFadeDone;
        play_independent_channels();
        if (routing_.is_used()) play_dependent_channels();
        zep_omc_int_handle_programchange(has_faded_out);
        spread_rear_centre();
        if (folds_centre_) fold_centre();
        if (for_objects_ && bsi_.acmod == kAcmodDualMono) chanmap_ &= ~ZEPI_OMC_CH_R;
        program_.out.chanmap[0] = chanmap_;
    }

    // Whether the output is no longer what the loudness values were measured on.
    bool is_altered() const
    {
        return routing_.mode == DependentMode::partial ||
               (routing_.is_used() && (dependent_.bsi().chanmap & ZEPI_OMC_CH_CS) != 0);
    }

private:
    // Both substreams get the same gain. A dependent frame with compre set has the DRC words of
    // the whole program, which do not allow for a folded centre.
    void decode_dependent_frame()
    {
        // These fields are overwritten before decode_frame, so that the dependent frame is decoded
        // with the values of the independent one.
        bsi_info& bsi = dependent_.bsi();
        bsi.convsync = bsi_.convsync;
        for (ProgramWords& words : bsi.program) words.dialnorm = bsi_.program[0].dialnorm;
        decode_frame(dependent_, true, program_.out);
        if (dependent_.frame->state == kCrc1Failed) {
            // Added, not assigned, so that the status of the independent frame is kept.
            program_.out.frame_status[program_.id] += ZEPI_OMC_FRAME_DEPENDENT_FAILED;
        }
        if (bsi.program[0].compre && !folds_centre_) {
            hold_drc_of(*dependent_.fed, first_bed_);
        } else {
            hold_drc_of(*program_.stream.fed, second_bed_);
        }
    }

    void play_independent_channels()
    {
        // With a dependent substream the first back end puts out the full 3/2 layout whatever the
        // output mode is. A missing centre loudspeaker is therefore dealt with afterwards, in
        // fold_centre.
        BackEndRun run{bsi_.acmod, routing_.is_used() ? kAcmod3_2 : acmod_of_output(output_.mode),
                       routing_.independent};
        if (for_objects_) shape_as_bed(run);
        run_back_end(first_bed_, run, output_);
        chanmap_ = zep_omc_int_derive_outputmap(first_bed_, output_.lfe_on);
    }

    // The second back end mixes nothing: its output has the mode of its input.
    void play_dependent_channels()
    {
        const int coded = dependent_.bsi().acmod;
        const int acmod = routing_.splits_cs ? acmod_with_split_cs(coded) : coded;
        // zep_omc_int_derive_output_flags does not reach this back end.
        second_bed_.decorrelator->is_enabled = first_bed_.decorrelator->is_enabled;
        run_back_end(second_bed_,
                     {acmod, acmod, routing_.dependent,
                      routing_.splits_cs ? zep_omc_int_channel_remap_split_cs : nullptr},
                     output_);
        chanmap_ |= without_lfes(routing_.channels.chanmap);
        if (routing_.channels.lfe2_slot != kNoSlot) report_lfe2(routing_.channels.lfe2_slot);
    }

    // Channels that no back end plays any more end with their overlap, and are reported once more
    // unless a change of layout has faded them out already.
    void zep_omc_int_handle_programchange(bool has_faded_out)
    {
        const DependentChannels& now = routing_.channels;
        // Stored before any early return and also without a dependent substream, so that the next
        // slice compares with this one.
        const DependentChannels before = std::exchange(instance_.last_dependent_channels, now);
        // LFE2 may have used the centre slot. Its tail is played only if the slot is still routed
        // and the first back end has no centre to put there.
        if (before.lfe2_slot == kSlotC && now.lfe2_slot != kSlotC &&
            !has_centre(first_bed_.acmod) && routing_.independent[kSlotC] != kNoSlot) {
            play_out_overlap(kSlotC);
            if (!has_faded_out) report_lfe2(kSlotC);
        }

        if (now.extra_count >= before.extra_count) return;
        // If the extra channels drop from 2 to 0, the first two extra slots are played out; if
        // they drop from 2 to 1, only the second is.
        for (int extra = now.extra_count; extra < before.extra_count; ++extra) {
            play_out_overlap(kFirstExtraSlot + extra);
        }
        if (has_faded_out) return;
        chanmap_ |= without_lfes(before.chanmap);
        if (before.lfe2_slot != kNoSlot && now.lfe2_slot == kNoSlot && now.extra_count == 0) {
            report_lfe2(before.lfe2_slot);
        }
    }

    // Transforms a block of zeros, so that only the overlap of the previous block comes out. This
    // fills the first block of the slot and no more.
    void play_out_overlap(int slot)
    {
        constexpr float kToFullScale = 2;
        const BinArray<float> silence{};
        BinArray<float> tail;
        zep_omc_int_woad_decode(silence.data(), output_.overlap[slot].data(), tail.data());
        // The transform has run even if the slice has no samples; only the writing is left out.
        if (length() == 0) return;
        for (float& value : tail) value *= kToFullScale;
        // A bed meets no limiter, and the back ends have clipped all the rest of it.
        if (for_objects_) clip_samples(tail.data(), tail.size());
        for (int i = 0; i < kBlockBins; ++i) sample(slot, i) = tail[i];
    }

    void report_lfe2(int slot)
    {
        chanmap_ |= ZEPI_OMC_CH_LFE2;
        program_.out.lfe2_slot = slot;
    }

    // On a rear pair of loudspeakers.
    void spread_rear_centre()
    {
        const bool has_rear_pair =
            output_.mode == ZEPI_OMC_OUTMODE_2_2_REAR || output_.mode == ZEPI_OMC_OUTMODE_3_2_REAR;
        if (!has_rear_pair || (routing_.channels.chanmap & ZEPI_OMC_CH_CS) == 0) return;
        for (int i = 0; i < length(); ++i) {
            // The rear centre is scaled in its own slot first and then copied to the next, so both
            // loudspeakers get the same signal.
            sample(kFirstExtraSlot + 1, i) = sample(kFirstExtraSlot, i) *= kMinus3dB;
        }
        chanmap_ = (chanmap_ & ~ZEPI_OMC_CH_CS) | ZEPI_OMC_CH_LRS_RRS;
    }

    // A centre sample of 0.5 adds about 0.354 to L and to R and leaves 0 behind. The sums can pass
    // full scale, so both back ends are told of the fold before they run.
    void fold_centre()
    {
        for (int i = 0; i < length(); ++i) {
            const float share = kMinus3dB * std::exchange(sample(kSlotC, i), 0.0f);
            sample(kSlotL, i) += share;
            sample(kSlotR, i) += share;
        }
        chanmap_ = (chanmap_ & ~ZEPI_OMC_CH_C) | ZEPI_OMC_CH_L | ZEPI_OMC_CH_R;
    }

    // Valid only after the first back end has run in this slice.
    int length() const { return first_bed_.blocks_out * kBlockBins; }
    float& sample(int slot, int index) const
    {
        return output_.pcm.at(zep_omc_int_tqs_ch2bc_chmap[slot], index);
    }

    const Program& program_;
    // Members are initialised in the order of declaration, and routing_ and folds_centre_ read
    // those above them, so they must stay below. The instance needs a dependent back end even for
    // a slice without a dependent frame, because second_bed_ is bound regardless.
    omc_ctx& instance_ = program_.instance;
    Substream& dependent_ = instance_.dependent;
    Output& output_ = program_.outputs.front();
    bed_ctx& first_bed_ = *output_.bed;
    bed_ctx& second_bed_ = *instance_.dependent_bed;
    const bsi_info& bsi_ = program_.stream.bsi();
    const bool for_objects_ = instance_.objects != nullptr;
    const DependentRouting routing_ = zep_omc_int_mapdecbufs(
        for_objects_, output_, bsi_, dependent_.frame != nullptr ? &dependent_.bsi() : nullptr);
    const bool folds_centre_ =
        routing_.is_used() && has_centre(bsi_.acmod) && !has_centre(acmod_of_output(output_.mode));
    int chanmap_ = 0;
};

}  // namespace

// The program needs at least one output. JointOutput::run decodes the frame, so it must come
// before the other outputs are played.
void zep_omc_int_dec71_process_substream(const Program& program)
{
    JointOutput first_output(program);
    first_output.run();
    for (Output& output : program.outputs.subspan(1)) program.play(output);
    program.limit_outputs();
    program.read_loudness(first_output.is_altered());
}

}  // namespace omc
