/*
 * Takes one channel through exponents, bit allocation and mantissas, either unpacking the
 * mantissas or just moving the cursor past them. The entry points that read the stream first call
 * prepare_mantissas, which leaves PSD and baps in channel.allocation. These persist between calls:
 * blocks that reuse exponents, later blocks of the hybrid transform and the redithering of the
 * coupling channel all work from them, so an allocation must have been made before.
 */
#include "decoder/core/frontend/tools/channel_data.h"

#include <algorithm>

#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/tools/aht.h"
#include "decoder/core/frontend/tools/bit_allocation.h"
#include "decoder/core/frontend/tools/exponents.h"
#include "decoder/core/frontend/tools/mantissas.h"
#include "decoder/core/frontend/tools/stationarity.h"

namespace omc {
namespace {

// Writes the block's exponents and brings the baps up to date. Reused exponents come back from the
// PSD of the last allocation, which is cheaper than ungrouping them again.
int prepare_mantissas(int fscod, BinRange bins, const BapTable& table, exmd_chan& channel,
                      int16_t* exponents)
{
    BitAllocation& allocation = *channel.allocation;
    // Reused exponents with unchanged parameters need no new allocation, and the baps in place
    // still hold. New exponents always lead to one, whatever must_reallocate says.
    if (channel.expstr == kExpReuse) {
        zep_omc_int_bta_psds2exps(bins, allocation.psd.data(), exponents);
        if (!channel.must_reallocate) return kOk;
    } else if (const int error = zep_omc_int_expd_unp(bins, channel.packed_exponents, exponents)) {
        return error;
    }
    return zep_omc_int_btad_process(bins, fscod, table, exponents, channel.bai, allocation);
}

// These are the baps of the latest allocation, so ask for them only after prepare_mantissas has
// succeeded.
const uint8_t* baps_of(const exmd_chan& channel)
{
    return channel.allocation->baps.data();
}

}  // namespace

// Stores addresses only, so both objects must outlive the channel. The allocation it points to is
// not set here, but has to be before anything is unpacked.
void zep_omc_int_exmd_sysinit(MantissaGroups& groups, const btad_blkbai& bai, exmd_chan& channel)
{
    channel.groups = &groups;
    zep_omc_int_btad_sysinit(bai, channel.bai);
}

void zep_omc_int_exmd_copy(const exmd_chan& previous, exmd_chan& current)
{
    // Only the flag is taken over; the rest of the dither settings, the groups and the allocation
    // remain the channel's own.
    current.dither.dithflag = previous.dither.dithflag;
    current.packed_exponents = previous.packed_exponents;
    zep_omc_int_btad_copychbai(previous.bai, current.bai);
}

int zep_omc_int_exmd_unp(int fscod, BinRange bins, bs_cursor& cursor, exmd_chan& channel,
                         const fed_chbuf& buffer)
{
    const int result =
        prepare_mantissas(fscod, bins, zep_omc_int_bta_pvtab, channel, buffer.exponents);
    if (result != kOk) return result;
    zep_omc_int_mntd_unp(bins, baps_of(channel), channel.dither, *channel.groups, cursor, buffer);
    return kOk;
}

int zep_omc_int_exmd_skipmants(int fscod, BinRange bins, exmd_chan& channel, bs_cursor& cursor)
{
    // Skipping still needs the whole allocation, as the baps decide how many bits to pass. The
    // exponents themselves are scratch, since a later block can recover them from the PSD.
    BinArray<int16_t> exponents;
    const int result =
        prepare_mantissas(fscod, bins, zep_omc_int_bta_pvtab, channel, exponents.data());
    if (result != kOk) return result;
    zep_omc_int_mntd_skip(bins, baps_of(channel), *channel.groups, cursor);
    return kOk;
}

int zep_omc_int_exmd_unpblkaht(int block, int fscod, BinRange bins, GaqGains& gains,
                               exmd_chan& channel, bs_cursor& cursor, const ChannelBuffers& buffers)
{
    // Reads nothing from the stream and uses the baps left by block 0, which must therefore have
    // been unpacked first.
    if (block > 0) {
        fill_unallocated_aht_bins(bins, baps_of(channel), channel.dither, buffers[block]);
        return kOk;
    }
    int16_t* const exponents = buffers[0].exponents;
    const int result = prepare_mantissas(fscod, bins, zep_omc_int_aht_pvtab, channel, exponents);
    if (result != kOk) return result;
    // One set of exponents serves the whole frame, so every block's buffer needs it before the
    // mantissas of all blocks are unpacked.
    for (int later = 1; later < kMaxBlocks; ++later) {
        std::copy(exponents + bins.start, exponents + bins.end,
                  buffers[later].exponents + bins.start);
    }
    zep_omc_int_decorr_exm_stationarity_control(*channel.link, exponents, true, channel.expstr,
                                                bins);
    return zep_omc_int_ahtd_unpmants(bins, baps_of(channel), channel.dither, gains, cursor,
                                     buffers);
}

int zep_omc_int_exmd_skipahtmants(int fscod, BinRange bins, GaqGains& gains, exmd_chan& channel,
                                  bs_cursor& cursor)
{
    BinArray<int16_t> exponents;
    // Must use the same table as the unpacking does, or the cursor would end up in the wrong
    // place.
    const int result =
        prepare_mantissas(fscod, bins, zep_omc_int_aht_pvtab, channel, exponents.data());
    if (result != kOk) return result;
    return zep_omc_int_ahtd_skipmants(bins, baps_of(channel), gains, cursor);
}

// Resets the exponents of all bins in the range, unlike the hybrid transform's counterpart below,
// which does so only where the bap is 0.
void redither_coupling_channel(BinRange bins, const exmd_chan& coupling, const fed_chbuf& buffer)
{
    zep_omc_int_bta_psds2exps(bins, coupling.allocation->psd.data(), buffer.exponents);
    fill_unallocated_bins(bins, baps_of(coupling), coupling.dither, buffer);
}

void zep_omc_int_exmd_unpahtcpl(BinRange bins, const exmd_chan& coupling, const fed_chbuf& buffer)
{
    // The inverse DCT has changed the exponents of the other bins, and those must stay.
    BinArray<int16_t> sent;
    zep_omc_int_bta_psds2exps(bins, coupling.allocation->psd.data(), sent.data());
    const uint8_t* const baps = baps_of(coupling);
    for (int bin = bins.start; bin < bins.end; ++bin) {
        buffer.exponents[bin] = baps[bin] == 0 ? sent[bin] : buffer.exponents[bin];
    }
    fill_unallocated_aht_bins(bins, baps, coupling.dither, buffer);
}

}  // namespace omc
