/*
 * Turns one channel's exponents into a power curve, derives a masking curve from that and looks up
 * a bap for each bin by how far its power stands above the mask. zep_omc_int_btad_process runs the
 * stages in order: PSD and mask, delta corrections, baps. The first stage sets channel.end_band,
 * which the last one relies on. The PSD stays in the caller's BitAllocation, so that
 * zep_omc_int_bta_psds2exps can later give the exponents back. Parameters shared between channels
 * are read through channel.block.
 */
#include "decoder/core/frontend/tools/bit_allocation.h"

#include <algorithm>
#include <cstdlib>

#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

// So far below every real level that adding it to one changes nothing.
constexpr int16_t kNoPower = -1024;
constexpr int kSingleBinBands = 28;
constexpr int kWidestBand = 24;
// The bands that low-frequency compensation reaches, and those of them that can skip the leak.
constexpr int kCompensatedBands = 23;
constexpr int kAttackBands = 7;
constexpr int kLeaklessBands = 3;
// The mask is taken in steps of 32 above the floor.
constexpr int kMaskSteps = 0x1FE0;

using BandLevels = std::array<int, kAllocationBands>;

// Adds two powers given as logarithms: the larger one plus a correction looked up by half their
// difference. Levels 3000 and 2800 use entry 100, and differences from 510 up share entry 255.
int log_add(int a, int b)
{
    return std::max(a, b) + zep_omc_int_dsp_latab[std::min(std::abs(a - b) >> 1, 255)];
}

// Bands of one width advance together, because each addition has to wait for the one before it.
template <int FirstBand, int BandCount>
void integrate_bands(BinRange bins, const int16_t* psd, BandLevels& levels)
{
    constexpr int kStart = allocation_band_start(FirstBand);
    constexpr int kWidth = zep_omc_int_babndtab[FirstBand] - kStart;
    static_assert(zep_omc_int_babndtab[FirstBand + BandCount - 1] == kStart + BandCount * kWidth);
    // A group without bins in the range keeps the zeros that the levels were created with. One
    // that is partly covered is summed whole, which works because the bins outside hold kNoPower.
    if (bins.end <= kStart || bins.start >= kStart + BandCount * kWidth) return;
    std::array<int, BandCount> sums;
    for (int band = 0; band < BandCount; ++band) sums[band] = psd[kStart + band * kWidth];
    for (int offset = 1; offset < kWidth; ++offset) {
        for (int band = 0; band < BandCount; ++band) {
            sums[band] = log_add(sums[band], psd[kStart + band * kWidth + offset]);
        }
    }
    std::copy(sums.begin(), sums.end(), levels.begin() + FirstBand);
}

// The bands of one call must be equally wide. The calls together cover bands 0 to 49 without a
// gap.
void integrate_psd(BinRange bins, const int16_t* psd, BandLevels& levels)
{
    integrate_bands<0, kSingleBinBands>(bins, psd, levels);
    integrate_bands<28, 7>(bins, psd, levels);
    integrate_bands<35, 6>(bins, psd, levels);
    integrate_bands<41, 4>(bins, psd, levels);
    integrate_bands<45, 5>(bins, psd, levels);
}

// The transform leaks a strong low tone into the bin below it, which must not count as masking.
int next_compensation(int compensation, int band, int level, int next_level)
{
    constexpr int kFadeOutBand = 20;
    // From here on a rise no longer sets the compensation; it only runs out, by 128 a band.
    if (band >= kFadeOutBand) return std::max(compensation - 128, 0);
    const int onset = band < kAttackBands ? 384 : 320;
    const int decayed = std::max(compensation - (level > next_level ? 64 : 0), 0);
    // A rise of 256 or more, 12 dB, sets the compensation afresh; a fall takes 64 off, and
    // anything between leaves it alone. In band 2, with 384 and level 2000, a next level of 1900
    // gives 320, 2100 keeps 384.
    return level <= next_level - 256 ? onset : decayed;
}

// Spreads power upwards over the bands through a fast and a slow leak. Both are running values, so
// the bands must be passed in ascending order, each exactly once.
class Excitation {
public:
    explicit Excitation(const MaskingParameters& parameters) : state_(parameters) {}

    // Restarts both leaks from this level, forgetting the bands below. The slow leak is stored for
    // later bands but has no part in this result.
    int attack(int level, int compensation)
    {
        state_.fast_leak = level - state_.fast_gain;
        state_.slow_leak = level - state_.slow_gain;
        return with_knee(state_.fast_leak - compensation, level);
    }

    // Each leak drops by its decay unless the new level lifts it: a leak of 1000 with decay 80,
    // level 1500 and gain 700 becomes 920, not 800. The compensation lowers the fast leak in the
    // result only, not in the stored state.
    int leak(int level, int compensation)
    {
        state_.fast_leak = std::max(state_.fast_leak - state_.fast_decay, level - state_.fast_gain);
        state_.slow_leak = std::max(state_.slow_leak - state_.slow_decay, level - state_.slow_gain);
        return with_knee(std::max(state_.fast_leak - compensation, state_.slow_leak), level);
    }

    const MaskingParameters& state() const { return state_; }

private:
    // Quiet bands get a quarter of their distance to the knee added: with a knee of 2000, level
    // 1600 adds 100.
    int with_knee(int excitation, int level) const
    {
        return excitation + (std::max(state_.knee - level, 0) >> 2);
    }

    MaskingParameters state_;
};

void compute_mask(const BandLevels& levels, int fscod, const btad_chan& channel,
                  MaskingParameters& parameters, MaskingCurve& mask)
{
    const int end = channel.end_band;
    // The mask never goes below the table's entry for the band, however weak the excitation.
    const auto set_mask = [&](int band, int excitation) {
        mask[band] = static_cast<int16_t>(std::max<int>(excitation, zep_omc_int_hth[fscod][band]));
    };
    Excitation excitation(parameters);
    int band = channel.start_band;
    int compensation = 0;
    bool leaks = false;
    for (; band < std::min(end, kCompensatedBands); ++band) {
        const int level = levels[band];
        // The last band is compared with itself, which counts as neither a rise nor a fall, so no
        // level beyond the end is used.
        compensation =
            next_compensation(compensation, band, level, levels[std::min(band + 1, end - 1)]);
        // Once set, this stays set. Bands 0 to 2 restart the leaks, bands 3 to 6 do so until a
        // level is no lower than the one before, and from band 7 on the leaks always run. A
        // channel that starts higher up thus begins with the leaks in its parameters.
        leaks =
            leaks || band >= kAttackBands || (band >= kLeaklessBands && level >= levels[band - 1]);
        set_mask(band, leaks ? excitation.leak(level, compensation)
                             : excitation.attack(level, compensation));
    }
    for (; band < end; ++band) set_mask(band, excitation.leak(levels[band], 0));
    parameters = excitation.state();
}

}  // namespace

// Keeps the address of the block parameters, not a copy, so they must outlive the channel and
// later changes to them take effect.
void zep_omc_int_btad_sysinit(const btad_blkbai& block, btad_chan& channel)
{
    channel.start_band = 0;
    channel.block = &block;
}

void zep_omc_int_btad_chinit(btad_chan& channel)
{
    channel.deltbae = kDeltaNone;
    channel.deltnseg = 0;
    channel.fgaincod = kDefaultFastGainCode;
}

void zep_omc_int_btad_copychbai(const btad_chan& previous, btad_chan& current)
{
    // The assignment below would otherwise leave the channel reading the parameters of the block
    // it was copied from.
    const btad_blkbai* const own_block = current.block;
    current = previous;
    current.block = own_block;
}

void zep_omc_int_btad_copyblkbai(const btad_blkbai& previous, btad_blkbai& current)
{
    current = previous;
    // The values carry over to the next block, but these flags must not.
    current.baie = current.snroffste = current.deltbaie = false;
    current.fgaincode = current.convsnroffste = false;
}

void zep_omc_int_bta_calcpsdmsk(BinRange bins, int fscod, const int16_t* exponents, int16_t* psd,
                                MaskingParameters& parameters, btad_chan& channel,
                                MaskingCurve& mask)
{
    // Set before the early return, so that an empty range also leaves an empty band range; PSD and
    // mask are then not written.
    channel.end_band = channel.start_band;
    if (bins.start >= bins.end) return;
    // A band that holds even one bin of the range counts: if the last bin is the first of a wide
    // band, that whole band is included.
    channel.end_band = allocation_band_of(bins.end - 1) + 1;
    std::fill(psd, psd + bins.start, kNoPower);
    std::fill(psd + bins.end, psd + kBlockBins, kNoPower);
    for (int bin = bins.start; bin < bins.end; ++bin) {
        psd[bin] = static_cast<int16_t>(exponent_to_psd(exponents[bin]));
    }
    BandLevels levels{};
    integrate_psd(bins, psd, levels);
    compute_mask(levels, fscod, channel, parameters, mask);
}

// Offsets count from the end of the previous segment. From band 0, offset 3 with length 4 changes
// bands 3 to 6, and a following offset 2 starts at band 9. On an error, the changes made up to
// then remain in the mask.
int zep_omc_int_applydelta(int start_band, std::span<const btad_deltseg> segments,
                           MaskingCurve& mask)
{
    int band = start_band;
    for (const btad_deltseg& segment : segments) {
        band += segment.deltoffst;
        for (int i = 0; i < segment.deltlen; ++i, ++band) {
            if (band >= kAllocationBands) return kErrDeltaBand;
            mask[band] = static_cast<int16_t>(mask[band] + zep_omc_int_deltatab[segment.deltba]);
        }
    }
    return kOk;
}

int zep_omc_int_bta_calcbaps(BinRange bins, const int16_t* psd, const btad_chan& channel,
                             const MaskingCurve& mask, bool is_minimum_snr, MaskOffsets offsets,
                             const BapTable& table, uint8_t* baps, mnte_bapcount* histogram)
{
    // The histogram gets no counts in this case, not even for bap 0.
    if (is_minimum_snr) {
        std::fill(baps + bins.start, baps + bins.end, uint8_t{0});
        return kOk;
    }
    // Every band is written at the full width, and the next one overwrites the excess.
    std::array<int16_t, kBlockBins> thresholds;
    for (int band = channel.start_band; band < channel.end_band; ++band) {
        const int above_floor = mask[band] - offsets.snr_offset - offsets.floor;
        // Returns before any bap or histogram entry is written, so the previous ones stay whole.
        if (above_floor > kMaskSteps) return kErrMaskTooHigh;
        // Mask 1500, SNR offset 200 and floor 300 leave 1000, which rounds down to 992 and gives a
        // threshold of 1292. A negative remainder gives the floor itself.
        const int threshold = (std::max(above_floor, 0) & kMaskSteps) + offsets.floor;
        std::fill_n(&thresholds[allocation_band_start(band)], kWidestBand,
                    static_cast<int16_t>(threshold));
    }
    std::array<uint8_t, kBlockBins> addresses;
    for (int bin = bins.start; bin < bins.end; ++bin) {
        // One table step per 32 of power above the threshold: power 2000 over 1292 gives address
        // 22. Bins below the threshold end up at 0.
        const auto ratio =
            static_cast<int16_t>(static_cast<int16_t>(psd[bin] - thresholds[bin]) >> 5);
        addresses[bin] = static_cast<uint8_t>(std::clamp<int16_t>(ratio, 0, 63));
    }
    for (int bin = bins.start; bin < bins.end; ++bin) baps[bin] = table[addresses[bin]];
    if (histogram != nullptr) {
        for (int bin = bins.start; bin < bins.end; ++bin) ++(*histogram)[baps[bin]];
    }
    return kOk;
}

int zep_omc_int_btad_process(BinRange bins, int fscod, const BapTable& table,
                             const int16_t* exponents, btad_chan& channel,
                             BitAllocation& allocation, mnte_bapcount* histogram)
{
    const btad_blkbai& block = *channel.block;
    // The leaks are copied from the block and their final values are dropped here, so the block's
    // own stay as they were for the next allocation.
    MaskingParameters parameters{.slow_decay = zep_omc_int_slowdec[block.sdcycod],
                                 .fast_decay = zep_omc_int_fastdec[block.fdcycod],
                                 .slow_gain = zep_omc_int_slowgain[block.sgaincod],
                                 .fast_gain = zep_omc_int_fastgain[channel.fgaincod],
                                 .knee = zep_omc_int_dbpbtab[block.dbpbcod],
                                 .fast_leak = block.fast_leak,
                                 .slow_leak = block.slow_leak};
    MaskingCurve mask{};
    zep_omc_int_bta_calcpsdmsk(bins, fscod, exponents, allocation.psd.data(), parameters, channel,
                               mask);
    const auto deltas = std::span(channel.deltas).first(channel.deltnseg);
    // Has to come before the baps, which are taken from the corrected mask.
    if (const int error = zep_omc_int_applydelta(channel.start_band, deltas, mask)) return error;
    constexpr int kNeutralCoarseOffset = 15;
    // Coarse steps are worth 64 and fine ones 4: csnroffst 20 with fsnroffst 3 gives 332. A higher
    // offset lowers the threshold and so raises the table addresses.
    const MaskOffsets offsets{
        .snr_offset = 64 * (block.csnroffst - kNeutralCoarseOffset) + 4 * channel.fsnroffst,
        .floor = zep_omc_int_floortab[block.floorcod]};
    return zep_omc_int_bta_calcbaps(bins, allocation.psd.data(), channel, mask,
                                    block.is_minimum_snr, offsets, table, allocation.baps.data(),
                                    histogram);
}

// Exact, since the PSD is linear in the exponent: exponent 5 lies 640 below the top, and 640 >> 7
// is 5. Bins outside the range last allocated hold kNoPower and yield no real exponent.
void zep_omc_int_bta_psds2exps(BinRange bins, const int16_t* psd, int16_t* exponents)
{
    for (int bin = bins.start; bin < bins.end; ++bin) {
        exponents[bin] =
            static_cast<int16_t>(static_cast<int16_t>(exponent_to_psd(0) - psd[bin]) >> 7);
    }
}

}  // namespace omc
