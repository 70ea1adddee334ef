// Quantises, groups and packs mantissas.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frontend/tools/quantisers.h"

namespace omc {

// A group's code goes where its first member is, which may be in an earlier channel of the block.
struct OpenGroup {
    int members = 0;
    int code = 0;
    bs_writer place;
};

// The open groups of one block, by bap.
using mnte_grpstate = std::array<OpenGroup, kFirstAsymmetricBap>;

inline void zep_omc_int_mnte_frminit(mnte_grpstate& groups)
{
    groups = {};
}

// The most bits that one channel of one block can take: as if it opened every group itself.
int zep_omc_int_mnte_countbits(const mnte_bapcount& counts);

// Packs one channel of one block, from mantissas in [-1, 1].
void zep_omc_int_mnte_pacstart_chblk(BinRange bins, const uint8_t* baps, const float* mantissas,
                                     mnte_grpstate& groups, bs_writer& out);

// Fills up the groups that the block leaves open with zeros.
void zep_omc_int_mnte_pacfinish_blk(mnte_grpstate& groups);

// Adds the level index of one mantissa of a symmetric quantiser to its group.
void pack_group_member(int bap, int level, OpenGroup& group, bs_writer& out);

inline void zep_omc_int_mnte_pacgrp3lev(int level, OpenGroup& group, bs_writer& out)
{
    pack_group_member(1, level, group, out);
}

inline void zep_omc_int_mnte_pacgrp5lev(int level, OpenGroup& group, bs_writer& out)
{
    pack_group_member(2, level, group, out);
}

inline void zep_omc_int_mnte_putbitsat(int value, int bits, bs_writer place)
{
    place.write(value, bits);
}

}  // namespace omc
