/*
 * Undoes sum and difference coding bin by bin, in place, and hands one block's rematrixing record
 * on to the next.
 */
#include "decoder/core/frontend/tools/rematrixing.h"

#include <algorithm>

#include "decoder/core/frontend/tools/block_float.h"

namespace omc {

void zep_omc_int_mtxd_copy(const mtxd_blk& previous, mtxd_blk& current)
{
    // The flags and band count carry over, but rematstr belongs to a single block and starts out
    // cleared.
    current = previous;
    current.rematstr = false;
}

void zep_omc_int_mtxd_decexm(int limit, const mtxd_blk& rematrix, const fed_chbuf& left,
                             const fed_chbuf& right)
{
    for (int band = 0; band < rematrix.nrematbd; ++band) {
        if (!rematrix.rematflg[band]) continue;
        const BinRange bins = zep_omc_int_mtx_rematbnds[band];
        // With a limit of 30, band 1 runs over bins 25 to 29 and band 2, which starts at 37, does
        // nothing.
        for (int bin = bins.start; bin < std::min(bins.end, limit); ++bin) {
            const BlockFloat mid = load_bin(left, bin);
            const BlockFloat side = load_bin(right, bin);
            store_bin(left, bin, add(mid, side));
            store_bin(right, bin, subtract(mid, side));
        }
    }
}

}  // namespace omc
