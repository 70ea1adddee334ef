/*
 * Decodes or skips a channel's mantissas for a whole frame at once under the adaptive hybrid
 * transform. The gains are read first, then each bin with bits yields six coefficients, from a
 * vector codebook or from gain-coded values, and an inverse DCT spreads them over the six blocks
 * with each block's own exponent. Bins without bits get dither or zero, in block 0 only, after the
 * rest. Skipping follows the same bit layout without storing bins.
 */
#include "decoder/core/frontend/tools/aht.h"

#include <array>
#include <numbers>

#include "common/const_math.h"
#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/tools/block_float.h"
#include "decoder/core/frontend/tools/gaq.h"
#include "decoder/core/frontend/tools/noise.h"

namespace omc {
namespace {

// Bits per bin, by AHT bap: a vector index, or from kFirstGaqBap on six codes without a gain.
constexpr std::array<int, kLastAhtBap + 1> zep_omc_int_aht_qntztab{
    0, 2, 3, 4, 5, 7, 8, 9, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 84, 96};

// By block and coefficient, in Q15 and at a quarter of the scale so that the sums fit.
constexpr int kKernelHeadroom = 2;
// No row's magnitudes add up to more than about 46400, and times 32768 that is about 1.52e9, which
// fits an int. One bit of headroom less would double it past 2^31.
constexpr auto zep_omc_int_idct_kerneltab = zep::ct::table<AhtVector, kMaxBlocks>([](int block) {
    return zep::ct::table<int16_t, kMaxBlocks>([block](int order) {
        const double weight = order == 0 ? 1 : std::numbers::sqrt2;
        const double cosine = zep::ct::cos_pi((2 * block + 1) * order / (2.0 * kMaxBlocks));
        return zep::ct::round((32768 >> kKernelHeadroom) * weight * cosine);
    });
});

}  // namespace

int zep_omc_int_inversedct(int bin, const AhtVector& coefficients, const ChannelBuffers& buffers)
{
    BlockFloat value;
    for (int block = 0; block < kMaxBlocks; ++block) {
        int sum = 0;
        for (int order = 0; order < kMaxBlocks; ++order) {
            sum += zep_omc_int_idct_kerneltab[block][order] * coefficients[order];
        }
        // The shift leaves an eighth of the value in Q30, and an exponent lower by 3 multiplies it
        // back by 8. At exponent 0, a lone first coefficient of 16384 sums to 2^27, becomes 2^26,
        // which is a sixteenth, and ends as one half.
        value = normalise_q30(sum >> 1, buffers[block].exponents[bin] - kKernelHeadroom - 1);
        store_bin(buffers[block], bin, value);
    }
    return value.mantissa;
}

BlockFloat zep_omc_int_ahtd_getdither(Dither dither, int exponent)
{
    if (!dither.dithflag) return kExactZero;
    // An exponent lower by one doubles the dither.
    return {next_dither(*dither.state, kHalfRootThree), exponent - 1};
}

void fill_unallocated_aht_bins(BinRange bins, const uint8_t* baps, Dither dither,
                               const fed_chbuf& buffer)
{
    for (int bin = bins.start; bin < bins.end; ++bin) {
        if (baps[bin] != 0) continue;
        store_bin(buffer, bin, zep_omc_int_ahtd_getdither(dither, buffer.exponents[bin]));
    }
}

int zep_omc_int_ahtd_unpmants(BinRange bins, const uint8_t* baps, Dither dither, GaqGains& gains,
                              bs_cursor& cursor, const ChannelBuffers& buffers)
{
    zep_omc_int_unpgaqgains(bins, baps, cursor, gains);
    for (int bin = bins.start; bin < bins.end; ++bin) {
        const int bap = baps[bin];
        if (bap == 0) continue;
        AhtVector coefficients;
        if (bap < kFirstGaqBap) {
            // The index cannot run past its codebook: 2 bits address the 4 vectors of bap 1, and 9
            // bits the 512 of bap 7.
            coefficients = zep_omc_int_vq_tables[bap][cursor.read(zep_omc_int_aht_qntztab[bap])];
        } else if (const int error =
                       zep_omc_int_unpgaqmants(gains[bin], bap, cursor, coefficients)) {
            return error;
        }
        zep_omc_int_inversedct(bin, coefficients, buffers);
    }
    fill_unallocated_aht_bins(bins, baps, dither, buffers[0]);
    return kOk;
}

int zep_omc_int_ahtd_skipmants(BinRange bins, const uint8_t* baps, GaqGains& gains,
                               bs_cursor& cursor)
{
    zep_omc_int_unpgaqgains(bins, baps, cursor, gains);
    for (int bin = bins.start; bin < bins.end; ++bin) {
        const int gain = gains[bin];
        if (gain == kNoGaq || gain == 1) {
            // The size is fixed here, as with the 18 bits of bap 8, which are six codes of 3.
            zep_omc_int_bsod_skip(cursor, zep_omc_int_aht_qntztab[baps[bin]]);
            continue;
        }
        if (gain != 2 && gain != 4) return kErrGaqGain;
        // Only reading the codes shows which of them escape.
        AhtVector unused;
        if (const int error = zep_omc_int_unpgaqmants(gain, baps[bin], cursor, unused))
            return error;
    }
    return kOk;
}

}  // namespace omc
