// What touches the caller's PCM: delivery, concealment, fading and muting.
#include "decoder/core/backend/back_end_stages.h"
#include "decoder/core/backend/base/sample_block.h"

namespace omc {
namespace {

float& sample_at(const bed_chout& channel, int block, int index)
{
    // The stride counts samples between neighbours of one channel. With blocks of 256 and a stride
    // of 2, sample 3 of block 1 is at (256 + 3) * 2 = 518.
    return channel.samples[ptrdiff_t{block * kBlockBins + index} * channel.stride];
}

// Calls `quieten` for every channel of the output, and lets the downmix fade it in again.
template <class Quieten>
void restart_outputs(bed_ctx& bed, Quieten quieten)
{
    for (const omc_chan_slot slot : slots_of(bed.active.output.acmod)) {
        if (bed.pcm[slot].samples == nullptr) continue;
        quieten(bed.pcm[slot]);
        // With a row of zeros as the previous gains, the next block that is mixed rises from
        // silence instead of jumping in.
        bed.downmix.previous[slot] = {};
    }
}

void count_concealed_block(bed_ctx& bed)
{
    // A negative limit repeats the last coefficients without end. With a limit of 2, two blocks
    // repeat them and the third clears them, after which only silence is left to synthesise.
    const int limit = bed.active.concealment_limit;
    if (limit < 0) return;
    if (bed.concealed_blocks < limit) {
        ++bed.concealed_blocks;
    } else {
        for (float* coefficients : bed.coefficients) clear_block(coefficients);
    }
}

}  // namespace

MixBus delivery_bus(const bed_ctx& bed, int block)
{
    MixBus bus{bed.output_blocks};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const bed_chout& channel = bed.pcm[slot];
        // Contiguous channels are mixed straight into the caller's memory. Interleaved ones keep
        // the internal block, which deliver_block spreads out later.
        if (channel.samples != nullptr && channel.stride == 1) {
            bus.blocks[slot] = &sample_at(channel, block, 0);
        }
    }
    return bus;
}

void deliver_block(const bed_ctx& bed, const MixBus& bus, int block)
{
    const bed_outcfg& output = bed.active.output;
    // Must come before the copying, so that channels no input reached deliver silence and not an
    // old block.
    zep_omc_int_dmxd_clear(output, bus);
    for (const omc_chan_slot slot : slots_of(output.acmod, output.channel_count)) {
        const bed_chout& channel = bed.pcm[slot];
        if (channel.samples == nullptr) continue;
        const float* mixed = bus.blocks[slot];
        // Already mixed in place through delivery_bus.
        if (mixed == &sample_at(channel, block, 0)) continue;
        if (channel.stride == 1) {
            std::copy_n(mixed, kBlockBins, &sample_at(channel, block, 0));
        } else {
            for (int i = 0; i < kBlockBins; ++i) sample_at(channel, block, i) = mixed[i];
        }
    }
}

void zep_omc_int_bed_concealpcm(bed_ctx& bed, int first_block, int count)
{
    bed.prenoise_states = {};
    for (int block = first_block; block < first_block + count; ++block) {
        // Counted before the synthesis, so that a block past the limit is already made from
        // cleared coefficients.
        count_concealed_block(bed);
        MixBus bus{bed.output_blocks};
        for (const omc_chan_slot slot : bed.played.slots()) {
            if (!is_played(bed, slot)) continue;
            zep_omc_int_woad_decode(bed.coefficients[slot], bed.delay_lines[slot], bed.work);
            zep_omc_int_dmxd_process(slot, bed.active.output, bed.work, bed.downmix, bus);
        }
        deliver_block(bed, bus, block);
    }
}

void zep_omc_int_bed_fadeout(bed_ctx& bed)
{
    // Only the last block delivered is faded, with the window read backwards. At least one block
    // must have been put out, or the index would fall before the buffer.
    restart_outputs(bed, [last = bed.blocks_out - 1](const bed_chout& channel) {
        for (int i = 0; i < kBlockBins; ++i) {
            sample_at(channel, last, i) *= zep_omc_int_zep_window[kBlockBins - 1 - i];
        }
    });
}

void zep_omc_int_bed_silence(bed_ctx& bed)
{
    restart_outputs(bed, [length = bed.blocks_out * kBlockBins](const bed_chout& channel) {
        // The index runs on past the first block, since sample_at only adds it to the block's
        // offset.
        for (int i = 0; i < length; ++i) sample_at(channel, 0, i) = 0;
    });
}

}  // namespace omc
