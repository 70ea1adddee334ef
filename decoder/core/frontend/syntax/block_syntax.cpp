/*
 * Reads the side information of one audio block, with one entry point for AC-3 and one for E-AC-3.
 * Each wraps its arguments in a BlockReader and runs the steps in stream order on a shared cursor,
 * so no step can be moved or left out without misreading what follows. The first error ends the
 * block with the cursor somewhere inside it; a warning lets reading go on and is returned at the
 * end.
 */
#include "decoder/core/frontend/syntax/block_syntax.h"

#include "decoder/core/frontend/syntax/allocation_syntax.h"
#include "decoder/core/frontend/syntax/block_reader.h"
#include "decoder/core/frontend/syntax/coupling_syntax.h"
#include "decoder/core/frontend/syntax/exponent_syntax.h"
#include "decoder/core/frontend/syntax/extension_syntax.h"

namespace omc {
namespace {

void read_block_switch_flags(const BlockReader& in)
{
    for (fed_chblk& channel : in.full_channels()) channel.blksw = in.cursor.flag();
}

void read_dither_flags(const BlockReader& in)
{
    for (fed_chblk& channel : in.full_channels()) channel.exm.dither.dithflag = in.cursor.flag();
}

void read_dynamic_range(const BlockReader& in)
{
    for (DrcWord& word : std::span(in.blk.drc).first(in.bsi.nprogs)) {
        word.dynrnge = in.cursor.flag();
        // Halving leaves the code times 128, so a code of 32 is stored as 4096. Without the flag
        // the earlier word stays.
        if (word.dynrnge) word.dynrng = static_cast<int16_t>(in.cursor.read_fraction(8) / 2);
    }
}

void read_skip_field(const BlockReader& in, bool has_syntax)
{
    fed_blk& blk = in.blk;
    blk.skiple = false;
    blk.skipl = 0;
    if (!has_syntax) return;
    // Taken before the flag is read, so that the span includes it.
    blk.skip_span.first = in.cursor.position;
    blk.skiple = in.cursor.read_optional(9, blk.skipl);
    blk.skip_cursor = in.cursor;
    zep_omc_int_bsod_skip(in.cursor, 8 * blk.skipl);
    // The last bit is inclusive. With the flag at bit 100 and two skip bytes, 1 + 9 + 16 bits are
    // read and the span ends at 125; with a clear flag it is bit 100 alone.
    blk.skip_span.last = in.cursor.position - 1;
}

}  // namespace

int zep_omc_int_abkd_unpzefixed(int block, const bsi_info& bsi, bs_cursor& cursor, fed_blk& blk)
{
    BlockReader in{block, bsi, cursor, blk};
    read_block_switch_flags(in);
    read_dither_flags(in);
    read_dynamic_range(in);
    if (const int error = zep_omc_int_unpzecplstr(in)) return error;
    if (const int error = read_ac3_coordinates(in)) return error;
    if (const int error = zep_omc_int_unprematstr(in)) return error;
    if (const int error = zep_omc_int_unpzeexpstr(in)) return error;
    if (const int error = zep_omc_int_unpzebai(in)) return error;
    // Needs both the coupling strategy and the SNR offsets of this block.
    update_minimum_snr_flag(in);
    read_skip_field(in, true);
    return in.warning;
}

int zep_omc_int_abkd_unpzepfixed(int block, const bsi_info& bsi, audfrm_rec& audfrm,
                                 PerFullChannel<bool>& firstspxcos, bs_cursor& cursor, fed_blk& blk)
{
    BlockReader in{block, bsi, cursor, blk};
    if (audfrm.blkswe) read_block_switch_flags(in);
    if (audfrm.dithflage) read_dither_flags(in);
    read_dynamic_range(in);
    // Comes before coupling, whose end is not sent when spectral extension is in use.
    if (const int error = zep_omc_int_unpspxstr(in, firstspxcos)) return error;
    if (const int error = zep_omc_int_unpzepcplstr(in, audfrm)) return error;
    if (const int error = zep_omc_int_unprematstr(in)) return error;
    if (const int error = zep_omc_int_unpzepexpstr(in, audfrm)) return error;
    if (const int error = zep_omc_int_unpzepbai(in, audfrm)) return error;
    update_minimum_snr_flag(in);
    // Delta allocation is a separate step here, present only if the frame says so, whereas in AC-3
    // it belongs to the allocation step.
    if (const int error = audfrm.dbaflde ? zep_omc_int_unpdeltbai(in) : kOk) return error;
    read_skip_field(in, audfrm.skipflde);
    return in.warning;
}

}  // namespace omc
