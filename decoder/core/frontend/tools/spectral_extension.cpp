/*
 * Fills the upper sub-bands of a channel by copying lower ones upwards, then mixes noise into the
 * copy at levels set for each band. For one channel of one block, the synthesis entry point first
 * measures the energy of the source sub-bands, then derives noise and signal factors if new
 * coordinates came, and last copies, notches and blends band after band. Spectra are block
 * floating point, so the real value is the mantissa times two to the power of minus the exponent.
 * The factor table and the noise generators live outside the block record, which only points to
 * them, and they keep their contents from call to call.
 */
#include "decoder/core/frontend/tools/spectral_extension.h"

#include <algorithm>
#include <cmath>

#include "decoder/core/frontend/tools/block_float.h"
#include "decoder/core/frontend/tools/noise.h"

namespace omc {
namespace {

// Coordinates are sent at a 32nd of their value.
constexpr int kCoordinateOctaves = 5;
constexpr int kQ15Max = INT16_MAX;
// Brings uniform noise to an RMS of 1.
constexpr BlockFloat kRootThree{kHalfRootThree, -1};

// In Q15, by spxendf.
constexpr auto zep_omc_int_oneoverspxendbintab = zep::ct::table<int, 8>([](int spxendf) {
    // For spxendf 0 the extension ends at bin 25 + 12 * 5 = 85, which gives 386. A bin number
    // times this entry is thus its position relative to the end, in Q15, without a division at run
    // time.
    return zep::ct::round(32768.0 /
                          zep_omc_int_spxd_bndtab[zep_omc_int_spxd_endftoendsbndtab[spxendf]]);
});

// The notch, by spxattencod and then from its edge to its centre.
constexpr int kNotchDepths = 3;
constexpr int kNotchStepsPerOctave = 15;
using NotchRow = std::array<int, kNotchDepths>;

constexpr auto notch_table(int (*entry)(int steps))
{
    return zep::ct::table<NotchRow, 32>([entry](int code) {
        return zep::ct::table<int, kNotchDepths>(
            [entry, code](int depth) { return entry((code + 1) * (depth + 1)); });
    });
}

// Together the two tables hold 2^(-steps / 15). Fifteen steps give exponent 0 and mantissa 16384,
// and sixteen give exponent 1 and a mantissa of about 0.955. Counting from 1 to 15 within an
// octave keeps the mantissa below 32768, which would not fit Q15.
constexpr auto zep_omc_int_bndnotchexptab =
    notch_table([](int steps) { return (steps - 1) / kNotchStepsPerOctave; });
constexpr auto zep_omc_int_bndnotchmanttab = notch_table([](int steps) {
    const double within_octave = (steps - 1) % kNotchStepsPerOctave + 1;
    return static_cast<int>(
        zep::ct::round(32768 * zep::ct::exp2(-within_octave / kNotchStepsPerOctave)));
});

void notch_bin(int bin, int spxattencod, int depth, const fed_chbuf& buffer)
{
    const BlockFloat gain{zep_omc_int_bndnotchmanttab[spxattencod][depth],
                          zep_omc_int_bndnotchexptab[spxattencod][depth]};
    store_bin(buffer, bin, multiply(load_bin(buffer, bin), gain));
}

// The root of value / divisor; it is not normalised.
BlockFloat square_root(BlockFloat value, int divisor = 1)
{
    // An odd exponent cannot be halved, so one factor of two moves into the mantissa first:
    // exponent 5 becomes 4 with half the mantissa, and the root has exponent 2. The arithmetic
    // shift makes this hold for negative exponents too.
    const int mantissa = value.mantissa >> (value.exponent & 1);
    return {zep_omc_int_spxd_fixsqrt(mantissa / divisor), value.exponent >> 1};
}

BlockFloat subband_energy(int first_bin, const fed_chbuf& buffer)
{
    // The smallest exponent belongs to the loudest bin. Aligning all bins to it means that
    // mantissas are only shifted down.
    const int16_t* const exponents = buffer.exponents + first_bin;
    int exponent =
        std::min<int>(*std::min_element(exponents, exponents + kSpxSubbandBins), kMaxExponent);
    int sum = 0;
    for (int bin = first_bin; bin < first_bin + kSpxSubbandBins; ++bin) {
        const int mantissa = aligned_mantissa(load_bin(buffer, bin), exponent);
        sum += mantissa * mantissa;
        // The sum is below 2^30 before each addition and a 16-bit mantissa adds at most 2^30, so
        // it fits an int. Dividing it by 4 while lowering the exponent by 1 leaves its value
        // unchanged, and later mantissas are aligned to the new exponent.
        if (sum >= 1 << 30) {
            sum >>= 2;
            --exponent;
        }
    }
    return normalise_q30(sum, 2 * exponent);
}

// Walks the copy region round and round while it fills the extension.
class Translator {
public:
    Translator(const SpxBlock& spx, std::span<const BlockFloat> energies, const fed_chbuf& buffer)
        : energies_(energies),
          buffer_(buffer),
          first_bin_(zep_omc_int_spxd_bndtab[spx.spxstrtf]),
          to_bin_(extension_bins(spx).start)
    {
    }

    int to_bin() const { return to_bin_; }
    // Tells whether a whole band can be copied before the region ends. With a region of 5
    // sub-bands and bands of 2, the third band finds only one left, so it starts over and sub-band
    // 4 goes unused.
    bool has_room_for(int subbands) const { return next_ + subbands <= std::ssize(energies_); }
    void restart() { next_ = 0; }

    // Returns the energy of what it copied.
    BlockFloat copy_subband()
    {
        // A band wider than the whole copy region wraps here, in the middle of the band.
        if (!has_room_for(1)) restart();
        // The source bin is worked out afresh from next_ each time, so the advance that the copy
        // makes to from_bin is dropped, while to_bin_ keeps its own.
        int from_bin = first_bin_ + kSpxSubbandBins * next_;
        zep_omc_int_translatesmpls(to_bin_, from_bin, buffer_);
        return energies_[next_++];
    }

private:
    std::span<const BlockFloat> energies_;
    fed_chbuf buffer_;
    int first_bin_;
    int to_bin_;
    int next_ = 0;
};

}  // namespace

void zep_omc_int_spxd_sysinit(SpxFactorTable& factors, SpxBlock& spx)
{
    // Only the address is kept, so the table must outlive the block record.
    spx.factors = &factors;
}

void zep_omc_int_spxd_frminit(PerFullChannel<bool>& firstspxcos, SpxBlock& spx)
{
    firstspxcos.fill(true);
    spx.spxinu = false;
    spx.spxbndstrc = zep_omc_int_defbndstrc;
    for (SpxChannel& channel : spx.channels) channel.chinspx = false;
}

void zep_omc_int_spxd_copy(int nfchans, const SpxBlock& previous, SpxBlock& current)
{
    current.spxinu = previous.spxinu;
    current.spxbndstrc = previous.spxbndstrc;
    current.subbands = previous.subbands;
    current.nspxbnds = previous.nspxbnds;
    for (int ch = 0; ch < nfchans; ++ch)
        current.channels[ch].chinspx = previous.channels[ch].chinspx;
    // When extension is off, the remaining fields of the current block keep whatever they held.
    if (!previous.spxinu) return;

    current.spxstrtf = previous.spxstrtf;
    current.spxbegf = previous.spxbegf;
    current.spxendf = previous.spxendf;
    current.spxbndstrce = previous.spxbndstrce;
    current.band_sizes = previous.band_sizes;
    for (int ch = 0; ch < nfchans; ++ch) {
        // The assignment copies the whole channel, including the pointer to its generator. Saving
        // and restoring the pointer keeps this block on its own noise state. The pointer to the
        // factor table is not copied either.
        uint16_t* const own_generator = current.channels[ch].noise_state;
        current.channels[ch] = previous.channels[ch];
        current.channels[ch].noise_state = own_generator;
    }
}

int zep_omc_int_spxd_fixsqrt(int value)
{
    if (value <= 0) return 0;
    // A truncated square r * r >> 15 stays within value exactly when r * r < (value + 1) << 15,
    // hence the 1 taken off before the root. 8192, a quarter, gives 16384, a half. 32767 gives
    // 32767, where without the subtraction it would give 32768 and leave Q15.
    return static_cast<int>(std::sqrt(static_cast<double>(((value + 1) << kQ15Bits) - 1)));
}

void zep_omc_int_calcsbndsumsq(int first_subband, const fed_chbuf& buffer,
                               std::span<BlockFloat> energies)
{
    int subband = first_subband;
    for (BlockFloat& energy : energies) {
        energy = subband_energy(zep_omc_int_spxd_bndtab[subband++], buffer);
    }
}

void zep_omc_int_calccoefsclfctrs(const SpxBlock& spx, const SpxChannel& channel,
                                  SpxFactorTable& factors)
{
    int bin = extension_bins(spx).start;
    for (int band = 0; band < spx.nspxbnds; ++band) {
        const int width = kSpxSubbandBins * spx.band_sizes[band];
        const int centre = bin + width / 2;
        bin += width;
        // The share is the band centre's relative position less the blend offset. For a 12-bin
        // band from bin 49 with spxendf 0 and spxblnd 16384, the centre is 55 and the share is 55
        // * 386 - 16384 = 4846, which leaves 27921 for the signal.
        const int noise_share =
            centre * zep_omc_int_oneoverspxendbintab[spx.spxendf] - channel.spxblnd;
        const BlockFloat coordinate =
            times_power_of_two(channel.coordinates[band], kCoordinateOctaves);
        // Bands this low take no noise, and the signal gets the whole coordinate.
        if (noise_share <= 0) {
            factors[band] = {.noise = kExactZero, .signal = coordinate};
            continue;
        }
        // The shares divide power, so each amplitude takes the root of its share. The two powers
        // add up to kQ15Max, and so the mix keeps the level that the coordinate asks for.
        const auto share_of = [coordinate](int power) {
            return multiply(coordinate, square_root(normalise_q15(power, 0)));
        };
        factors[band] = {.noise = multiply(share_of(noise_share), kRootThree),
                         .signal = share_of(kQ15Max - noise_share)};
    }
}

void zep_omc_int_translatesmpls(int& to_bin, int& from_bin, const fed_chbuf& buffer)
{
    std::copy_n(buffer.exponents + from_bin, kSpxSubbandBins, buffer.exponents + to_bin);
    std::copy_n(buffer.q15 + from_bin, kSpxSubbandBins, buffer.q15 + to_bin);
    from_bin += kSpxSubbandBins;
    to_bin += kSpxSubbandBins;
}

void zep_omc_int_notchbndstrt(int seam, int spxattencod, const fed_chbuf& buffer)
{
    for (int depth = 0; depth < kNotchDepths; ++depth) {
        // For a seam at bin 85 this scales bins 87, 86 and 85 by one, two and three times
        // spxattencod + 1 steps. The other half scales 83 and 84 by one and two times, which makes
        // the notch symmetrical about the seam.
        notch_bin(seam + kNotchDepths - 1 - depth, spxattencod, depth, buffer);
    }
}

void zep_omc_int_notchbndend(int seam, int spxattencod, const fed_chbuf& buffer)
{
    for (int depth = 0; depth < kNotchDepths - 1; ++depth) {
        notch_bin(seam - (kNotchDepths - 1) + depth, spxattencod, depth, buffer);
    }
}

void zep_omc_int_blndsmpls(BinRange bins, BlockFloat noise_level, BlockFloat signal_factor,
                           uint16_t& noise_state, const fed_chbuf& buffer)
{
    uint16_t state = noise_state;
    for (int bin = bins.start; bin < bins.end; ++bin) {
        const BlockFloat noise = multiply(noise_level, {next_noise(state), 0});
        store_bin(buffer, bin, add(noise, multiply(signal_factor, load_bin(buffer, bin))));
    }
    // Writing the state back lets the next band or block continue the noise sequence instead of
    // repeating it.
    noise_state = state;
}

void zep_omc_int_processbnds(int ch, std::span<const BlockFloat> source_energies,
                             SpxAttenuation attenuation, const SpxBlock& spx,
                             const fed_chbuf& buffer)
{
    Translator translator(spx, source_energies, buffer);
    // A band that would run off the copy region starts it over, which leaves a seam.
    bool starts_at_seam = true;
    for (int band = 0; band < spx.nspxbnds; ++band) {
        const int start = translator.to_bin();
        if (starts_at_seam) translator.restart();
        // The energy comes from the source sub-bands as measured before any notching.
        BlockFloat energy = translator.copy_subband();
        for (int i = 1; i < spx.band_sizes[band]; ++i)
            energy = add(energy, translator.copy_subband());
        const BinRange bins{start, translator.to_bin()};

        // Looks ahead, because the bins below a seam belong to this band and must be notched
        // before it is blended. The last band has no successor and so no seam at its end.
        const bool ends_at_seam =
            band + 1 < spx.nspxbnds && !translator.has_room_for(spx.band_sizes[band + 1]);
        if (attenuation && starts_at_seam)
            zep_omc_int_notchbndstrt(bins.start, *attenuation, buffer);
        if (attenuation && ends_at_seam) zep_omc_int_notchbndend(bins.end, *attenuation, buffer);
        starts_at_seam = ends_at_seam;

        const SpxBandFactors& factors = (*spx.factors)[band];
        // Energy is a sum over the band's bins, so dividing by their number gives the mean square.
        // Noise is scaled by this RMS and added after the notch, so it is not attenuated at the
        // seams inside the extension.
        const BlockFloat rms = square_root(energy, bins.end - bins.start);
        zep_omc_int_blndsmpls(bins, multiply(factors.noise, rms), factors.signal,
                              *spx.channels[ch].noise_state, buffer);
    }
    // Last, because these bins may have been a source.
    if (attenuation) zep_omc_int_notchbndend(extension_bins(spx).start, *attenuation, buffer);
}

void zep_omc_int_spxd_synthesizetcs(int ch, SpxAttenuation attenuation, const fed_chbuf& buffer,
                                    const SpxBlock& spx)
{
    std::array<BlockFloat, kSpxSubbands> storage;
    const auto energies = std::span(storage).first(spx.subbands.begin - spx.spxstrtf);
    // A short extension never reaches the end of the copy region.
    const size_t needed = std::min<size_t>(energies.size(), spx.subbands.end - spx.subbands.begin);
    zep_omc_int_calcsbndsumsq(spx.spxstrtf, buffer, energies.first(needed));
    // Without new coordinates the table still holds the factors of this channel's previous block.
    // The one table serves whichever channel is being extended, so the channels cannot be
    // interleaved block by block.
    if (spx.channels[ch].spxcoe) zep_omc_int_calccoefsclfctrs(spx, spx.channels[ch], *spx.factors);
    zep_omc_int_processbnds(ch, energies, attenuation, spx, buffer);
}

}  // namespace omc
