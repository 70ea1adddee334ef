// From the decoded blocks of a frame to PCM.
#include "decoder/core/backend/back_end_stages.h"
#include "decoder/core/backend/base/decoded_frame.h"
#include "decoder/core/backend/base/sample_block.h"

namespace omc {
namespace {

// The first bin that the band limit removes, by fscod. There is none at 48 kHz.
constexpr std::array<int, kSampleRateCodes> kBandLimitBins{kBlockBins, 184, 222};

// At fscod 1 the limit is 184: a channel that ends at bin 200 has bin 183 halved and bins 184 to
// 199 cleared, and in a switched block bin 182 is halved as well.
void limit_band(int fscod, const fed_chblk& channel, float* coefficients)
{
    const int limit = kBandLimitBins[fscod];
    // A channel that ends exactly at the limit goes on: its last bin is still halved, while the
    // fill below covers nothing.
    if (channel.bins.end < limit) return;
    // Two short transforms are interleaved, so each has a last bin to soften.
    coefficients[limit - 1] *= 0.5f;
    if (channel.blksw) coefficients[limit - 2] *= 0.5f;
    std::fill(coefficients + limit, coefficients + channel.bins.end, 0.0f);
}

void compute_drc_gains(bed_ctx& bed, bool must_attenuate, DecodedFrame& frame)
{
    const bool is_held = bed.active.uses_held_drc;
    const auto& programs = is_held ? bed.held.program : frame.bsi.program;
    for (int block = 0; block < frame.block_count(); ++block) {
        // `words` refers to the frame's entry, so the setup works on that, and applied_drc takes
        // the first word once the setup has run for every program.
        auto& words = frame.drc[block] = is_held ? bed.held.words[block] : frame.blocks[block].drc;
        for (int program = 0; program < frame.bsi.nprogs; ++program) {
            zep_omc_int_drcd_setup(must_attenuate, bed.active.drc, programs[program],
                                   words[program]);
        }
        // A frame whose start_block is 2 records its first block in entry 2.
        bed.applied_drc[bed.fed->start_block + block] = words[0];
    }
    frame.applies_drc = !bed.active.omits_drc_gain;
}

// Returns the decorrelator if it works on this frame.
decorr_ctx* start_decorrelator(bed_ctx& bed, const DecodedFrame& frame)
{
    decorr_ctx* decorrelator = bed.decorrelator;
    if (decorrelator == nullptr) return nullptr;
    if (bed.active.decorrelator_mode == 0 || !decorrelator->is_enabled) {
        // A frame that passes the decorrelator by leaves a gap in what it has seen, so it is
        // marked for a reset before it works again.
        decorrelator->needs_reset = true;
        return nullptr;
    }
    // The first 256 floats of `work` are left out because the transforms and the overlap-add write
    // there for each channel.
    zep_omc_int_decorr_setup(*decorrelator, frame, bed.active.output.acmod, bed.work + kBlockBins,
                             bed.coefficients);
    return decorrelator;
}

// Takes one block through transform, overlap-add and mix. Each block needs a new object:
// transform() may point values_ at the decorrelator's buffers, and the initialisers point it back
// at the bed's coefficients and fetch the bus for the block.
class BlockSynthesis {
public:
    BlockSynthesis(bed_ctx& bed, const DecodedFrame& frame, decorr_ctx* decorrelator, int block)
        : bed_(bed), frame_(frame), decorrelator_(decorrelator), block_(block)
    {
    }

    void run(ChannelHook hook)
    {
        // Has to come before the channels, since departing channels mix their tails into the same
        // bus, which is delivered at the end.
        follow_format();
        omc_chan_slot extra_slot = kNoSlot;
        for (int channel = 0; channel < frame_.bsi.nchans; ++channel) {
            const omc_chan_slot slot = frame_.slot_of(channel);
            // A slot that the hook has filled is already played, so a coded channel for it that
            // comes later is skipped.
            if (slot == extra_slot || !is_played(bed_, slot)) continue;
            transform(channel, slot);
            // The hook runs between transform and overlap-add, so it sees transform values and not
            // samples.
            const omc_chan_slot filled = hook ? hook(channel, frame_.bsi.acmod, values_) : kNoSlot;
            play(channel, slot);
            if (filled == kNoSlot || extra_slot != kNoSlot) continue;
            extra_slot = filled;
            // The extra slot has no coded channel of its own, so it goes by the transient data of
            // the channel that the hook was called for.
            if (is_played(bed_, extra_slot)) play(channel, extra_slot);
        }
        deliver_block(bed_, bus_, block_);
        // Waits until the last mix of the block, as each mix is handed the whole downmix state.
        bed_.downmix.previous = bed_.downmix.current;
    }

private:
    // Channels that the stream no longer has play out their overlap.
    void follow_format()
    {
        // Copied before bed_.played is overwritten. As the first block of a frame updates it, the
        // later blocks find no change and return early.
        const PlayedFormat before = bed_.played;
        const PlayedFormat now{frame_.bsi.bsid, bed_.acmod, frame_.bsi.lfeon, output_.acmod};
        bed_.played = now;
        if (now.output_acmod != before.output_acmod) bed_.is_configuration_new = false;
        if (now.acmod == before.acmod && now.lfeon == before.lfeon) return;

        bed_.is_configuration_new = false;
        const int staying = zep_omc_int_chanetab[now.acmod + (now.lfeon ? kAcmodCount : 0)];
        for (const omc_chan_slot slot : before.slots()) {
            if ((staying & slot_bit(slot)) != 0 || bed_.delay_lines[slot] == nullptr) continue;
            // A block of zeros brings out the stored tail and leaves zeros in the delay line, so a
            // channel that returns later does not start on an old overlap.
            clear_block(bed_.coefficients[slot]);
            zep_omc_int_woad_decode(bed_.coefficients[slot], bed_.delay_lines[slot], bed_.work);
            zep_omc_int_dmxd_process(slot, output_, bed_.work, bed_.downmix, bus_);
        }
    }

    void transform(int channel, omc_chan_slot slot)
    {
        const fed_chblk& coded = frame_.blocks[block_].channels[channel];
        int gainrng = coded.gain.gainrng;
        if (decorrelator_ != nullptr) {
            values_[slot] = zep_omc_int_decorr_get_tcbuffer_pointer(*decorrelator_, block_, slot);
        } else {
            // Without the decorrelator, the coefficients are made here and the gain range to clip
            // by is the one returned, not the coded one.
            gainrng = frame_.denormalise(block_, channel, values_[slot]);
        }
        float* coefficients = values_[slot];
        // The LFE leaves here, ahead of the band limit, the decorrelator and the block switch.
        if (slot == kSlotLfe) return zep_omc_int_xfmd_lfe_imdct(bed_.work, coefficients);

        if (bed_.active.limits_band) limit_band(frame_.bsi.fscod, coded, coefficients);
        if (decorrelator_ != nullptr) {
            zep_omc_int_decorr_transient_detection(*decorrelator_, frame_, block_, channel,
                                                   coefficients);
            zep_omc_int_decorr_process(*decorrelator_, frame_, block_, channel, coefficients);
        }
        zep_omc_int_xfmd_imdct(bed_.transform, coded.blksw, bed_.work, coefficients, gainrng);
    }

    // bed_.work carries the samples from step to step and is also the transforms' scratch, so a
    // channel has to be mixed before the next one is transformed.
    void play(int channel, omc_chan_slot slot)
    {
        zep_omc_int_woad_decode(values_[slot], bed_.delay_lines[slot], bed_.work);
        if (slot != kSlotLfe) {
            zep_omc_int_tpnd_decode(block_, channel, frame_.audfrm, bed_.prenoise_states[slot],
                                    bed_.prenoise_histories[slot], bed_.work);
        }
        zep_omc_int_dmxd_process(slot, output_, bed_.work, bed_.downmix, bus_);
    }

    bed_ctx& bed_;
    const DecodedFrame& frame_;
    decorr_ctx* const decorrelator_;
    const int block_;
    const bed_outcfg& output_ = bed_.active.output;
    // Coefficients, then transform values. The decorrelator has buffers of its own.
    PerSlot<float*> values_ = bed_.coefficients;
    // Its initialiser reads bed_ and block_, so it must stay declared after them.
    MixBus bus_ = delivery_bus(bed_, block_);
};

}  // namespace

void zep_omc_int_bed_decfrm(bed_ctx& bed, ChannelHook hook)
{
    DecodedFrame frame(*bed.fed);
    resolve_stereo_mode(frame.bsi, bed.active.output);
    // Must precede the block loop, whose first block overwrites bed.played with the new format.
    if (bed.acmod != bed.played.acmod || frame.bsi.bsid != bed.played.bsid)
        bed.prenoise_states = {};
    // The downmix is set up before the gains because its answer decides whether they must
    // attenuate.
    const bool could_overload = zep_omc_int_dmxd_setup(frame.bsi, bed.acmod, bed.active.output,
                                                       bed.active.drc.mode, bed.downmix);
    compute_drc_gains(bed, could_overload || bed.forces_attenuation, frame);
    decorr_ctx* decorrelator = start_decorrelator(bed, frame);
    for (int block = 0; block < frame.block_count(); ++block) {
        BlockSynthesis(bed, frame, decorrelator, block).run(hook);
    }
}

}  // namespace omc
