// Writes the syntax of an AC-3 frame without coupling, and counts its bits by writing to nowhere.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/core/frame/aux_data.h"
#include "decoder/core/frame/bsi.h"
#include "decoder/core/frontend/records/audio_block.h"

namespace omc {

// The packed mantissas of one channel of one block. Its packed exponents are where its
// expd_pkexp says.
struct bee_chblk_bits {
    bs_cursor start;
    int count = 0;
};
using BlockBits = PerCodedChannel<bee_chblk_bits>;

// The length field of a skip field.
inline constexpr int kSkiplBits = 9;

// syncinfo() and bsi().
void zep_omc_int_bsie_pacze(const bsi_info& bsi, bs_writer& out);

// `skip_state` is the generator of the bytes that fill the skip field.
void zep_omc_int_pacaudblk_nocpl(const bsi_info& bsi, const fed_blk& blk,
                                 const BlockBits& mantissas, uint16_t& skip_state, bs_writer& out);

// Writes the end of the frame, from the auxiliary data up to crcrsv.
void zep_omc_int_pacauxdata(const axdd_state& aux, std::span<uint16_t> frame);

// Writes the zeros between the last block and that, and moves on to crc2.
void zep_omc_int_pacwaste(int waste_bits, const axdd_state& aux, bs_writer& out);

// kErrNotAc3 for a header of another syntax.
int zep_omc_int_bct_cntzefrmbsibits(const bsi_info& bsi, int& bits);
// Each block without its mantissas and without what follows skiple.
PerBlock<int> zep_omc_int_bct_cntzefrmaudblkbits_nocpl(const bsi_info& bsi,
                                                       const PerBlock<fed_blk>& blocks);
// Up to and including auxdatae.
int zep_omc_int_bct_cntzefrmauxbits(const axdd_state& aux);

}  // namespace omc
