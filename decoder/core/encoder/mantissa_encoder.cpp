/*
 * Turns mantissas into codes and packs them. Large baps give each mantissa a code of its own;
 * small ones use symmetric quantisers, some of which join two or three levels in one code. Such a
 * group reserves its bits when its first member arrives and is written when its last one does, by
 * which time the writer may be in a later channel. Once all channels of a block are packed, its
 * open groups must be finished, or their codes are never written.
 */
#include "decoder/core/encoder/mantissa_encoder.h"

#include <algorithm>

#include "common/q31.h"

namespace omc {
namespace {

// The levels cut [-1, 1) into equal steps.
int symmetric_level(float mantissa, int levels)
{
    // Equals levels * (mantissa + 1) / 64, which stays below 1 as Q31 needs; the shift by 26 then
    // multiplies by 32. With 3 levels, 0 gives 1.5 and so level 1, while 1 gives 3 and is clamped
    // to 2.
    const float steps_over_32 = static_cast<float>(levels) / 16 * (mantissa / 4 + 0.25f);
    return std::clamp(zep::to_q31(steps_over_32) >> 26, 0, levels - 1);
}

int asymmetric_code(float mantissa, int bits)
{
    // The shift rounds down, so half a step is added first to get the nearest code.
    const float half_step = zep_omc_int_gbl_rshftab[bits];
    return zep::to_q31(mantissa + half_step) >> (32 - bits);
}

}  // namespace

// The first member is the most significant digit: levels 2, 0 and 1 of a 3-level group give (2 * 3
// + 0) * 3 + 1 = 19.
void pack_group_member(int bap, int level, OpenGroup& group, bs_writer& out)
{
    const GroupCode quantiser = kSymmetricQuantisers[bap];
    const int bits = zep_omc_int_qntztab[bap];
    if (group.members == 0) {
        // Keeps a copy of the writer from before the step over the group's bits.
        group = {.place = out};
        out.position += bits;
    }
    group.code = group.code * quantiser.levels + level;
    if (++group.members < quantiser.members) return;
    zep_omc_int_mnte_putbitsat(group.code, bits, group.place);
    group.members = 0;
}

int zep_omc_int_mnte_countbits(const mnte_bapcount& counts)
{
    int bits = 0;
    for (int bap = 1; bap < kBapCount; ++bap) {
        const int members = bap < kFirstAsymmetricBap ? kSymmetricQuantisers[bap].members : 1;
        // Rounds up to whole groups: four mantissas of bap 1, three to a 5-bit group, take 10
        // bits.
        bits += (counts[bap] + members - 1) / members * zep_omc_int_qntztab[bap];
    }
    return bits;
}

void zep_omc_int_mnte_pacstart_chblk(BinRange bins, const uint8_t* baps, const float* mantissas,
                                     mnte_grpstate& groups, bs_writer& out)
{
    for (int bin = bins.start; bin < bins.end; ++bin) {
        const int bap = baps[bin];
        if (bap == 0 || bap >= kBapCount) continue;
        if (bap >= kFirstAsymmetricBap) {
            const int bits = zep_omc_int_qntztab[bap];
            out.write(asymmetric_code(mantissas[bin], bits), bits);
        } else {
            const int level = symmetric_level(mantissas[bin], kSymmetricQuantisers[bap].levels);
            pack_group_member(bap, level, groups[bap], out);
        }
    }
}

void zep_omc_int_mnte_pacfinish_blk(mnte_grpstate& groups)
{
    bs_writer unused;  // an open group has its place already
    for (const int bap : kGroupedBaps) {
        // The middle level stands for zero: 1 of 3, or 2 of 5.
        const int zero_level = kSymmetricQuantisers[bap].levels / 2;
        while (groups[bap].members != 0) pack_group_member(bap, zero_level, groups[bap], unused);
    }
}

}  // namespace omc
