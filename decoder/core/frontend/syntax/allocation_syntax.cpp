/*
 * Reads the bit allocation parameters of one block into its record and marks the channels whose
 * allocation has to be computed again. The AC-3 path takes everything from the block itself, delta
 * bit allocation included, while the E-AC-3 path may take offsets from the frame record and leaves
 * delta allocation to its caller. A parameter that is absent is reused, so the first block gets an
 * error where AC-3 has nothing to fall back on. The coupling strategy must have been read before,
 * because it decides whether the coupling channel takes part. The minimum SNR flag is updated
 * last, from the offsets then in force.
 */
#include "decoder/core/frontend/syntax/allocation_syntax.h"

#include <algorithm>

namespace omc {
namespace {

void reallocate_all(const BlockReader& in)
{
    in.for_each_allocation([](exmd_chan& channel) { channel.must_reallocate = true; });
}

int read_masking_parameters(const BlockReader& in)
{
    btad_blkbai& bai = in.blk.bai;
    bai.baie = in.cursor.flag();
    // No new parameters means reuse, which is an error in the first block.
    if (!bai.baie) return in.is_first() ? kErrNoAllocationParameters : kOk;
    bai.sdcycod = in.cursor.read(2);
    bai.fdcycod = in.cursor.read(2);
    bai.sgaincod = in.cursor.read(2);
    bai.dbpbcod = in.cursor.read(2);
    bai.floorcod = in.cursor.read(3);
    reallocate_all(in);
    return kOk;
}

int read_ac3_snr_offsets(const BlockReader& in)
{
    btad_blkbai& bai = in.blk.bai;
    bai.snroffste = in.cursor.read_optional(6, bai.csnroffst);
    if (!bai.snroffste) return in.is_first() ? kErrNoSnrOffsets : kOk;
    // Offset and gain alternate channel by channel, coupling first, so one visit has to read both;
    // two separate loops would take the wrong bits.
    in.for_each_allocation([&](exmd_chan& channel) {
        channel.bai.fsnroffst = in.cursor.read(4);
        channel.bai.fgaincod = in.cursor.read(3);
    });
    reallocate_all(in);
    return kOk;
}

void set_fine_snr_offsets(const BlockReader& in, int fsnroffst)
{
    // Also for a coupling channel that only a later block brings into use.
    in.blk.cpl_exm.bai.fsnroffst = fsnroffst;
    for (fed_chblk& channel : in.coded_channels()) channel.exm.bai.fsnroffst = fsnroffst;
}

void read_eac3_snr_offsets(const BlockReader& in, const audfrm_rec& audfrm)
{
    btad_blkbai& bai = in.blk.bai;
    // These values are the same in each block of the frame. With this strategy is_sent is false
    // below, so no bit is read and no channel is marked.
    if (audfrm.snroffststr == kSnrPerFrame) {
        bai.csnroffst = audfrm.frmcsnroffst;
        set_fine_snr_offsets(in, audfrm.frmfsnroffst);
    }
    const bool is_sent = audfrm.snroffststr == kSnrPerBlock || audfrm.snroffststr == kSnrPerChannel;
    // The first block carries no presence flag. The short circuits keep the cursor in place there
    // and also when offsets are not sent per block.
    bai.snroffste = is_sent && (in.is_first() || in.cursor.flag());
    if (!bai.snroffste) return;
    bai.csnroffst = in.cursor.read(6);
    if (audfrm.snroffststr == kSnrPerBlock) {
        bai.blkfsnroffst = in.cursor.read(4);
        set_fine_snr_offsets(in, bai.blkfsnroffst);
    } else {
        in.for_each_allocation(
            [&](exmd_chan& channel) { channel.bai.fsnroffst = in.cursor.read(4); });
    }
    reallocate_all(in);
}

// Gains that are not sent return to the default, which is a change as well.
void read_fast_gains(const BlockReader& in)
{
    const bool fgaincode = in.blk.bai.fgaincode = in.cursor.flag();
    in.for_each_allocation([&](exmd_chan& channel) {
        const int fgaincod = fgaincode ? in.cursor.read(3) : kDefaultFastGainCode;
        // Compare before storing. When gains stop being sent, a channel with code 6 falls back to
        // 4 and is marked, while one already at 4 keeps its allocation.
        if (fgaincod != channel.bai.fgaincod) channel.must_reallocate = true;
        channel.bai.fgaincod = fgaincod;
    });
}

void read_coupling_leaks(const BlockReader& in)
{
    // Codes 0 to 7 become 768 to 2560 in steps of 256. The fast leak precedes the slow one in the
    // stream, so the two calls below must keep their order.
    const auto read_leak = [&] { return (in.cursor.read(3) + 3) * 256; };
    in.blk.cpl.cplfleak = read_leak();
    in.blk.cpl.cplsleak = read_leak();
    in.blk.cpl_exm.must_reallocate = true;
}

// Expects deltbae to have been read for this block. Reuse keeps the segments and leaves the
// channel unmarked.
int read_delta_segments(const BlockReader& in, exmd_chan& channel)
{
    btad_chan& bai = channel.bai;
    if (bai.deltbae == kDeltaReuse) return in.is_first() ? kErrDeltaReuse : kOk;
    // The count is sent less one: code 0 means one segment and code 7 means eight, which just
    // fills the array. Any strategy but kDeltaNew ends with no segments, and the channel is still
    // marked because earlier ones may have gone.
    bai.deltnseg = bai.deltbae == kDeltaNew ? in.cursor.read(3) + 1 : 0;
    for (btad_deltseg& segment : std::span(bai.deltas).first(bai.deltnseg)) {
        segment.deltoffst = static_cast<uint8_t>(in.cursor.read(5));
        segment.deltlen = static_cast<uint8_t>(in.cursor.read(4));
        segment.deltba = static_cast<uint8_t>(in.cursor.read(3));
    }
    channel.must_reallocate = true;
    return kOk;
}

}  // namespace

void set_default_allocation_parameters(btad_blkbai& bai)
{
    bai.sdcycod = 2;
    bai.fdcycod = 1;
    bai.sgaincod = 1;
    bai.dbpbcod = 2;
    bai.floorcod = 7;
}

int zep_omc_int_unpzebai(const BlockReader& in)
{
    if (const int error = read_masking_parameters(in)) return error;
    if (const int error = read_ac3_snr_offsets(in)) return error;
    if (in.blk.cpl.cplinu) {
        in.blk.cplleake = in.cursor.flag();
        // Leaks cannot be reused in the first block, so a clear flag is an error there.
        if (!in.blk.cplleake && in.is_first()) return kErrNoCouplingLeak;
        if (in.blk.cplleake) read_coupling_leaks(in);
    }
    return zep_omc_int_unpdeltbai(in);
}

int zep_omc_int_unpzepbai(const BlockReader& in, audfrm_rec& audfrm)
{
    btad_blkbai& bai = in.blk.bai;
    if (!audfrm.bamode) {
        // Nothing is read here; baie only tells that the first block brings the implied parameters
        // into force.
        bai.baie = in.is_first();
        set_default_allocation_parameters(bai);
    } else if (const int error = read_masking_parameters(in)) {
        return error;
    }
    read_eac3_snr_offsets(in, audfrm);
    if (audfrm.frmfgaincode) read_fast_gains(in);
    // Only an independent stream has this flag, so the stream type is tested before any bit is
    // read.
    bai.convsnroffste =
        in.bsi.strmtyp == kIndependentStream && in.cursor.read_optional(10, bai.convsnroffst);
    if (in.blk.cpl.cplinu) {
        // The flag is left out in the first block that uses coupling, which need not be block 0.
        // If coupling starts in block 2, that block goes straight to the leaks and block 3 is the
        // first to read a flag.
        in.blk.cplleake = in.flag_unless_first(audfrm.firstcplleak);
        if (in.blk.cplleake) read_coupling_leaks(in);
    }
    return kOk;
}

int zep_omc_int_unpdeltbai(const BlockReader& in)
{
    fed_blk& blk = in.blk;
    blk.bai.deltbaie = in.cursor.flag();
    if (!blk.bai.deltbaie) return kOk;
    // The strategies of all channels come before the first segment, hence the two passes. The LFE
    // has no delta allocation.
    if (blk.cpl.cplinu) blk.cpl_exm.bai.deltbae = in.cursor.read(2);
    for (fed_chblk& channel : in.full_channels()) channel.exm.bai.deltbae = in.cursor.read(2);
    if (const int error = blk.cpl.cplinu ? read_delta_segments(in, blk.cpl_exm) : kOk) return error;
    for (fed_chblk& channel : in.full_channels()) {
        if (const int error = read_delta_segments(in, channel.exm)) return error;
    }
    return kOk;
}

bool zep_omc_int_abk_calcminsnrflg(int nchans, const fed_blk& blk)
{
    // The coupling offset counts only while coupling is in use. With an offset of 3 there and 0
    // elsewhere, the result turns true once coupling ends.
    if (blk.bai.csnroffst != 0 || (blk.cpl.cplinu && blk.cpl_exm.bai.fsnroffst != 0)) return false;
    return std::all_of(blk.channels.begin(), blk.channels.begin() + nchans,
                       [](const fed_chblk& channel) { return channel.exm.bai.fsnroffst == 0; });
}

void update_minimum_snr_flag(const BlockReader& in)
{
    // It can change without new offsets, when coupling comes or goes.
    const bool is_minimum_snr = zep_omc_int_abk_calcminsnrflg(in.bsi.nchans, in.blk);
    // The record still holds the old flag here, so this has to come before the assignment.
    if (is_minimum_snr != in.blk.bai.is_minimum_snr) reallocate_all(in);
    in.blk.bai.is_minimum_snr = is_minimum_snr;
}

}  // namespace omc
