/*
 * Prepares a whole frame for decorrelation before any of its blocks is mixed. Setup picks each
 * channel's filter and polarity, denormalises and analyses the blocks in order, then derives the
 * target correlations that the per-block processing reads. Analysis and targets both look back at
 * the previous frame's last block, so what describes that frame is replaced only at the very end.
 */
#include "decoder/core/backend/decorrelator/decorrelator.h"

#include <initializer_list>
#include <memory>

#include "common/carver.h"
#include "decoder/core/backend/decorrelator/stages.h"

namespace omc {
namespace {

// The feedback that makes an all-pass of these input weights.
constexpr std::array<float, 3> mirrored(const std::array<float, 4>& numerator)
{
    // With a last input weight of 1, the feedback is the other three reversed and negated, which
    // makes the gain 1 at every frequency. The first filter gets 0.0944, -0.0242 and 0.3957.
    return {-numerator[2], -numerator[1], -numerator[0]};
}

constexpr std::array<float, 4> zep_omc_int_f1_num{-0.395680726f, 0.0241640061f, -0.0943623781f,
                                                  1.0f};
constexpr std::array<float, 4> zep_omc_int_f2_num{0.421254545f, 0.254674077f, 0.362800002f, 1.0f};
constexpr auto zep_omc_int_f1_den = mirrored(zep_omc_int_f1_num);
constexpr auto zep_omc_int_f2_den = mirrored(zep_omc_int_f2_num);
constexpr decorr_filter zep_omc_int_decorr_f1{zep_omc_int_f1_num, zep_omc_int_f1_den};
constexpr decorr_filter zep_omc_int_decorr_f2{zep_omc_int_f2_num, zep_omc_int_f2_den};

// Ordinary coupling starts at this sub-band of the finer grid.
constexpr int kFirstCouplingSubband = 4;

// Measuring and opening both go through this one function, so the reported size cannot drift from
// the real layout.
decorr_ctx* lay_out(zep::Carver& memory)
{
    return memory.take<decorr_ctx>();
}

void set_polarities(decorr_ctx& decorr, std::initializer_list<float> polarities)
{
    // Channels past the end of the list keep the polarity that they had. It starts at 0, which
    // keeps the filter output out of the mix.
    auto channel = decorr.channels.begin();
    for (const float polarity : polarities) channel++->polarity = polarity;
}

// Neighbours get opposite polarities, and channels that will be added up different filters.
void assign_filters(decorr_ctx& decorr, const bsi_info& bsi, int output_acmod)
{
    for (DecorrChannel& channel : decorr.channels) channel.filter = zep_omc_int_decorr_f1;
    const auto use_second_filter = [&](int first, int end) {
        for (int i = first; i < end; ++i) decorr.channels[i].filter = zep_omc_int_decorr_f2;
    };
    if (bsi.strmtyp != kIndependentStream) {
        use_second_filter(0, 4);
        set_polarities(decorr, {1, -1, -1, 1});
    } else if (bsi.acmod == kAcmod3_2) {
        constexpr int kFrontChannels = 3;
        // In a fold-down to stereo the surrounds, channels 3 and 4, are added to the fronts, so
        // they get the other filter.
        if (output_acmod == kAcmod2_0) use_second_filter(kFrontChannels, bsi.nfchans);
        set_polarities(decorr, {1, 1, -1, -1, 1});
    } else if (bsi.acmod == kAcmod2_0) {
        set_polarities(decorr, {1, -1});
    }
}

SubbandRange coupled_subbands(const fed_blk& block)
{
    // Enhanced coupling already counts on this grid, while ordinary ranges must be shifted: 2 to
    // 10 becomes 6 to 14.
    if (block.ecpl.ecplinu) return block.ecpl.subbands;
    return {block.cpl.subbands.begin + kFirstCouplingSubband,
            block.cpl.subbands.end + kFirstCouplingSubband};
}

}  // namespace

size_t zep_omc_int_decorr_query_static_mem()
{
    return zep::carved_size(lay_out);
}

decorr_ctx* zep_omc_int_decorr_open(void* memory, decorr_link& link)
{
    zep::Carver carver(memory);
    decorr_ctx* decorr = lay_out(carver);
    // The link must be in place before the init call, which writes through it.
    decorr->link = &link;
    zep_omc_int_decorr_init(*decorr);
    return decorr;
}

void zep_omc_int_decorr_init(decorr_ctx& decorr)
{
    decorr.needs_reset = false;
    decorr.link->is_stationary = false;
    // Rebuilds the history in place, with no temporary copy of its large ring buffers on the
    // stack. Filter, polarity and the rows of correlations and targets are left alone.
    for (DecorrChannel& channel : decorr.channels) std::construct_at(&channel.history);
    decorr.filtered = {};
    decorr.ring = kDecorrRingSlots - 1;
    // Gives block 0 a valid row to look back at, the last one; a count of 0 would make that index
    // -1.
    decorr.previous_block_count = kMaxBlocks;
    decorr.noise_state = 0;
    decorr.dither_scale = 0;
}

void zep_omc_int_decorr_setup(decorr_ctx& decorr, const DecodedFrame& frame, int output_acmod,
                              float* work, const PerSlot<float*>& slot_buffers)
{
    // A requested reset waits until here, so it takes effect between frames and never in the
    // middle of one.
    if (decorr.needs_reset) zep_omc_int_decorr_init(decorr);
    assign_filters(decorr, frame.bsi, output_acmod);

    const int last = frame.block_count() - 1;
    for (int block = 0; block <= last; ++block) {
        const fed_blk& coded = frame.blocks[block];
        if (coded.cpl.cplinu) decorr.coupled[block] = coupled_subbands(coded);
        PerSlot<float*>& buffers = decorr.coefficients[block] = slot_buffers;
        // The last block keeps the caller's slot buffers. The others get consecutive areas of
        // kBlockBins floats, ordered by block and then by slot, which is why kMaxBlocks - 1 blocks
        // of work memory are enough.
        for (int slot = 0; block < last && slot < kSlotCount; ++slot) {
            buffers[slot] = work + (block * kSlotCount + slot) * kBlockBins;
        }
        for (int channel = 0; channel < frame.bsi.nchans; ++channel) {
            frame.denormalise(block, channel, buffers[frame.slot_of(channel)]);
        }
        decorrelation::analyse_block(decorr, frame, block);
    }
    decorrelation::derive_targets(decorr, frame);

    // This and the block count may change only after the targets are derived, since until then
    // block 0 uses both to look back into the previous frame.
    for (int channel = 0; channel < frame.bsi.nfchans; ++channel) {
        decorr.channels[channel].history.was_coupled = frame.blocks[last].channels[channel].chincpl;
    }
    decorr.previous_block_count = frame.block_count();
}

}  // namespace omc
