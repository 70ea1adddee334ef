// The decorrelator. Coupled channels share one fine structure, so above the coupling frequency they
// come out fully correlated. From the bands just below, this estimates how correlated they should
// be, and mixes each with an all-pass filtered copy of itself, bin by bin along the blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "decoder/core/backend/base/slots.h"
#include "decoder/core/frontend/records/frame_state.h"

namespace omc {

struct DecodedFrame;

// The sub-bands of enhanced coupling, and one more for the last three bins.
inline constexpr int kDecorrSubbands = kEcplSubbands + 1;
inline constexpr int kDecorrRingSlots = 4;
// The frame is analysed ahead, so all its blocks but the last wait in the work area.
inline constexpr size_t kDecorrWorkFloats = (kMaxBlocks - 1) * kSlotCount * kBlockBins;

using DecorrBandValues = std::array<float, kDecorrSubbands>;
template <class T>
using DecorrRing = std::array<T, kDecorrRingSlots>;

// The taps of a filter, as the blocks that they look back.
inline constexpr std::array<int, kDecorrRingSlots> zep_omc_int_flt_delays{1, 2, 3, 4};

// A third-order all-pass along the blocks, one block late: the weights of its past inputs and
// outputs, by tap.
struct decorr_filter {
    std::array<float, kDecorrRingSlots> numerator;
    std::array<float, kDecorrRingSlots - 1> denominator;
};

// Mean energies per analysis band, below and inside the coupling region.
struct DecorrEnergies {
    float reference = 0;
    float coupling = 0;
};

// Keeps the filter's ringing from outlasting a sub-band that dies away.
struct DecayLimiter {
    float smoothed_energy = 0;
    float held_energy = 0;
    float energy_drop = 0;
    float gain = 1;
};

// What a channel forgets when the decorrelator has sat out a frame.
struct DecorrHistory {
    DecorrRing<BinArray<float>> filter_inputs{};
    DecorrRing<BinArray<float>> filter_outputs{};
    DecorrRing<DecorrBandValues> subband_energies{};
    DecorrRing<float> log_energies{};
    DecorrEnergies smoothed;
    std::array<DecayLimiter, kDecorrSubbands> limiters{};
    // While no filter output is mixed in, the sign that the sub-band keeps; else 0.
    DecorrBandValues latched_signs{};
    bool was_coupled = false;  // in the last block of the previous frame
};

struct DecorrChannel {
    DecorrHistory history;
    decorr_filter filter{};
    float polarity = 0;   // of the filter output
    float transient = 0;  // from 0, steady, to 1
    int hold_blocks = 0;  // for which it stays at 1; -1 once that is over
    PerBlock<DecorrEnergies> energies{};
    PerBlock<DecorrBandValues> correlations{};  // with the sum of the channels, by analysis band
    PerBlock<DecorrBandValues> targets{};       // the correlation to aim at, by sub-band
};

struct decorr_ctx {
    bool needs_reset = false;
    bool is_enabled = false;  // by the back end's caller, for each frame
    decorr_link* link = nullptr;
    PerFullChannel<DecorrChannel> channels{};
    // A block without coupling keeps what was last coupled at its place in the frame.
    PerBlock<SubbandRange> coupled{};
    SubbandRange filtered;  // all that was coupled since the reset
    int ring = 0;           // the slot of the current block
    int previous_block_count = 0;
    uint32_t noise_state = 0;
    float dither_scale = 0;
    PerBlock<PerSlot<float*>> coefficients{};
};

// The memory may have any alignment.
size_t zep_omc_int_decorr_query_static_mem();
decorr_ctx* zep_omc_int_decorr_open(void* memory, decorr_link& link);
void zep_omc_int_decorr_init(decorr_ctx& decorr);

// Denormalises and analyses a whole frame. Its last block goes to `slot_buffers`, the others to the
// kDecorrWorkFloats of `work`, which must be left alone until the frame is done.
void zep_omc_int_decorr_setup(decorr_ctx& decorr, const DecodedFrame& frame, int output_acmod,
                              float* work, const PerSlot<float*>& slot_buffers);

inline float* zep_omc_int_decorr_get_tcbuffer_pointer(const decorr_ctx& decorr, int block,
                                                      omc_chan_slot slot)
{
    return decorr.coefficients[block][slot];
}

// Call these two in turn for each full-bandwidth channel of each block, channel 0 first.
void zep_omc_int_decorr_transient_detection(decorr_ctx& decorr, const DecodedFrame& frame,
                                            int block, int channel, const float* coefficients);
void zep_omc_int_decorr_process(decorr_ctx& decorr, const DecodedFrame& frame, int block,
                                int channel, float* coefficients);

}  // namespace omc
