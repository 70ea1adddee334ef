/*
 * Hands out the noise states and seeds them. A channel's dither and spectral extension share one
 * state in each block, and its coupling dither has another. The blocks keep pointers into
 * fed_frmstate, which must therefore stay in place while they are in use; resynchronising replaces
 * only the values, in array order.
 */
#include "decoder/core/frontend/tools/noise.h"

namespace omc {
namespace {

constexpr int kChannelBlocks = kMaxBlocks * kMaxFullChannels;

uint16_t next_seed(uint16_t seed)
{
    // The multiplier is unsigned because the product can reach about 3.1e9, beyond a signed 32-bit
    // int.
    return static_cast<uint16_t>(kNoiseMultiplier * seed + 1);
}

}  // namespace

void init_noise_generators(PerBlock<fed_blk>& blocks, fed_frmstate& state)
{
    state.dither_states[0] = 0;
    uint16_t* own = &state.dither_states[1];
    uint16_t* coupled = own + kChannelBlocks;
    uint16_t seed = 1;
    for (fed_blk& block : blocks) {
        for (int ch = 0; ch < kMaxFullChannels; ++ch, ++own, ++coupled) {
            *own = seed = next_seed(seed);
            *coupled = seed = next_seed(seed);
            block.channels[ch].exm.dither.state = own;
            block.channels[ch].exm.coupling_dither_state = coupled;
            block.spx.channels[ch].noise_state = own;
        }
    }
}

void zep_omc_int_sync_noise(std::span<const uint16_t> frame, const axdd_state& aux,
                            fed_frmstate& state)
{
    bs_cursor cursor = aux.auxdatae ? aux.data : cursor_at_auxdatae(frame);
    zep_omc_int_bsod_rewind(cursor, kWordBits);
    auto seed = static_cast<uint16_t>(cursor.read(kWordBits));
    for (uint16_t& generator : state.dither_states) {
        generator = seed;
        seed = next_seed(seed);
    }
}

}  // namespace omc
