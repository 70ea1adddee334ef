// Chooses the exponents that an AC-3 frame can send for a channel, and packs them.
#pragma once

#include <cstdint>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frontend/records/audio_block.h"

namespace omc {

// Gives each run of blocks that shares exponents the smallest of its blocks' own, made codable, and
// rescales the mantissas to them. Returns each block's number of exponents after the first.
PerBlock<int> zep_omc_int_expe_tentch_frm(const PerBlock<int>& strategies,
                                          const PerBlock<int>& end_bins,
                                          const ChannelBuffers& buffers);

// Lowers exponents in 0..kMaxExponent, as little as possible, until each of the `count` groups
// after the first bin has one value and the steps between them can be coded.
void zep_omc_int_tentexps_seg(int end_bin, int count, int group_size, int16_t* exponents);

// Writes such exponents, which it uses up, and returns the number of 7-bit groups.
int zep_omc_int_expe_pac(int strategy, int count, int16_t* exponents, bs_writer& out);

// The stages of that, which work in place from the second entry on.
int zep_omc_int_expe_calcnpkgrps(int count);
void zep_omc_int_diffexps(int group_size, int count, int packed_count, int16_t* exponents);
void zep_omc_int_groupexps(int packed_count, int16_t* exponents);

}  // namespace omc
