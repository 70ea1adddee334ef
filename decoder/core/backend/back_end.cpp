/*
 * Runs a back end over the blocks of its front end: it decodes those that arrived, covers the
 * missing ones, and then serves a fade request. Open carves the static memory and wires the
 * context's pointers, which every later call goes through. Each run works from a copy of the
 * controls in active and counts its output in blocks_out. Coefficients and delay lines carry the
 * sound from one run to the next, so flushing means clearing both.
 */
#include "decoder/core/backend/back_end.h"

#include <cmath>

#include "common/carver.h"
#include "decoder/core/backend/back_end_stages.h"
#include "decoder/core/backend/base/sample_block.h"

namespace omc {
namespace {

struct StaticMemory {
    BinArray<float>* slots;
    float* prenoise;
    std::byte* decorrelator;
};

// Serves both to measure and to carve, so the size asked for and the memory used agree, provided
// with_decorrelator is the same both times. Braces evaluate left to right, which fixes the order
// of the parts.
StaticMemory lay_out(zep::Carver& memory, bool with_decorrelator)
{
    return {
        memory.reserve<BinArray<float>>(kSlotCount),
        memory.reserve<float>(kMaxFullChannels * kPrenoiseHistoryLength),
        memory.reserve(with_decorrelator ? zep_omc_int_decorr_query_static_mem() : 0),
    };
}

void zep_omc_int_bed_sysinit(float* prenoise_buffers, bed_ctx& bed)
{
    zep_omc_int_dmxd_sysinit(bed.downmix);
    for (int slot = 0; slot < kMaxFullChannels; ++slot) {
        zep_omc_int_tpnd_sysinit(prenoise_buffers + slot * kPrenoiseHistoryLength,
                                 bed.prenoise_states[slot], bed.prenoise_histories[slot]);
    }
    zep_omc_int_BED_flush(bed);
}

void clear_slot(bed_ctx& bed, int slot)
{
    clear_block(bed.coefficients[slot]);
    if (bed.delay_lines[slot] != nullptr) std::fill_n(bed.delay_lines[slot], kOverlapLength, 0.0f);
}

// Returns whether the output plays. One that is switched on again starts from silence.
bool follow_enable(bed_ctx& bed)
{
    // Only a change from off to on flushes; a back end that keeps running keeps its overlap.
    if (bed.active.is_enabled && !bed.is_running) zep_omc_int_BED_flush(bed);
    bed.is_running = bed.active.is_enabled;
    return bed.is_running;
}

void cover_missing_blocks(bed_ctx& bed, int count)
{
    if (bed.active.conceals) {
        // Concealed blocks go behind the decoded ones: after 4 decoded blocks, 2 missing ones
        // start at block 4 and blocks_out becomes 6.
        zep_omc_int_bed_concealpcm(bed, bed.blocks_out, count);
        bed.blocks_out += count;
        return;
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Without concealment no blocks are added, and the old sound is cleared so that it does
        // not overlap into the next decoded block.
        if (bed.delay_lines[slot] != nullptr) clear_slot(bed, slot);
    }
}

void serve_fade_request(bed_ctx& bed)
{
    const FadeRequest request = bed.active.fade;
    if (request != kFadeOut && request != kFadeSilence) {
        // This also turns the kFadeDone of the last run back into kFadeNone, so the caller sees it
        // for one run only.
        bed.controls.fade = kFadeNone;
        return;
    }
    if (bed.blocks_out > 0 && request == kFadeOut) zep_omc_int_bed_fadeout(bed);
    if (bed.blocks_out > 0 && request == kFadeSilence) zep_omc_int_bed_silence(bed);
    zep_omc_int_BED_flush(bed);
    bed.controls.fade = kFadeDone;
}

}  // namespace

size_t zep_omc_int_BED_query_static_mem(bool with_decorrelator)
{
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, with_decorrelator); });
}

void zep_omc_int_BED_open(bed_ctx& bed, fed_ctx& fed, const char* name, void* dynamic_memory,
                          void* static_memory, bool with_decorrelator)
{
    std::construct_at(&bed);
    zep_omc_int_omc_strncpy(bed.name.data(), name, kMaxNameLength);
    zep::Carver carver(static_memory);
    const StaticMemory memory = lay_out(carver, with_decorrelator);
    bed.fed = &fed;
    bed.work = static_cast<float*>(dynamic_memory);
    bed.slot_storage = memory.slots;
    bed.transform = select_transforms();
    // Has to precede the sysinit call, whose flush clears the coefficients through these pointers.
    zep_omc_int_BED_initbufs(bed);
    zep_omc_int_bed_sysinit(memory.prenoise, bed);
    if (with_decorrelator)
        bed.decorrelator = zep_omc_int_decorr_open(memory.decorrelator, fed.link);
}

void zep_omc_int_BED_initbufs(bed_ctx& bed)
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        bed.coefficients[slot] = bed.slot_storage[slot].data();
        bed.output_blocks[slot] = bed.output_storage[slot].data();
    }
}

void zep_omc_int_BED_run(bed_ctx& bed, ChannelHook hook)
{
    const fed_ctx& fed = *bed.fed;
    bed.active = bed.controls;
    bed.blocks_out = 0;
    bed.applied_drc = {};
    if (fed.frame_state != kFrameLost) bed.concealed_blocks = 0;
    // A back end that is off leaves here, so a fade request stays in controls until it runs again.
    if (!follow_enable(bed)) return;

    // Until it has decoded a frame a back end mixes nothing. A lost frame then keeps the layout of
    // its header, which at the start of a stream is that of the first sound frame.
    if (fed.decoded_blocks == 0 && bed.played.acmod == PlayedFormat::kNone && fed.bsi != nullptr) {
        zep_omc_int_dmxd_setup(*fed.bsi, bed.acmod, bed.active.output, bed.active.drc.mode,
                               bed.downmix);
    }
    if (fed.decoded_blocks > 0) zep_omc_int_bed_decfrm(bed, hook);
    // The count must stand before concealment, which appends to it. The fade comes last, since its
    // flush wipes the transform that concealment repeats.
    bed.blocks_out = fed.decoded_blocks;
    if (fed.missing_blocks > 0) cover_missing_blocks(bed, fed.missing_blocks);
    serve_fade_request(bed);
}

void zep_omc_int_BED_flush(bed_ctx& bed)
{
    for (int slot = 0; slot < kSlotCount; ++slot) clear_slot(bed, slot);
}

void zep_omc_int_BED_end_stream(bed_ctx& bed)
{
    // The delay lines are spared, unlike in a flush, because they hold the tail that is still to
    // be played.
    for (float* coefficients : bed.coefficients) clear_block(coefficients);
}

void zep_omc_int_gainranging(int shift, float* block)
{
    // A shift of 2 gives a gain of 0.25, and a negative one amplifies: -1 gives 2.
    const float gain = std::ldexp(1.0f, -shift);
    for (int i = 0; i < kBlockBins; ++i) block[i] *= gain;
}

}  // namespace omc
