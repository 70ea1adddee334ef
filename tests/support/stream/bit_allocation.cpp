// The parametric bit allocation, in the separate passes in which ATSC A/52 (7.2.2) states it.
#include <algorithm>
#include <cmath>

#include "decoder/core/frontend/tools/allocation_tables.h"
#include "tests/support/stream/coded_frame.h"

namespace test::stream {
namespace {

using BandValues = std::array<int, kAllocationBands>;

// The first bin of each band, and the end of the last.
constexpr auto kBandEdges = [] {
    std::array<int, kAllocationBands + 1> edges{};
    for (int band = 0; band < kAllocationBands; ++band) {
        // Single bins up to 28, then bands of 3, 6, 12 and 24 bins, which begin at the bins 28,
        // 49, 85 and 133.
        const int width = band < 28 ? 1 : band < 35 ? 3 : band < 41 ? 6 : band < 45 ? 12 : 24;
        edges[band + 1] = edges[band] + width;
    }
    return edges;
}();

// upper_bound() counts the edges at or below a bin, which is one more than the index of its band.
// That gives the first band after subtracting 1, and the exclusive end as it is. Bins 0 to 72 give
// the bands 0 to 38, returned as {0, 39}.
Range bands_of(Range bins)
{
    const auto bands_up_to = [](int bin) {
        return static_cast<int>(std::ranges::upper_bound(kBandEdges, bin) - kBandEdges.begin());
    };
    return {bands_up_to(bins.begin) - 1, bands_up_to(bins.end - 1)};
}

// The clipping matters for the first and last band, where the coded range can begin or end inside
// a band.
Range bins_of(int band, Range bins)
{
    return {std::max(kBandEdges[band], bins.begin), std::min(kBandEdges[band + 1], bins.end)};
}

// Exponent 0 gives 3072 and exponent 24 gives 0. One step of the exponent, a factor of two in
// amplitude, is 128 units.
int power_density(int exponent)
{
    return 3072 - 128 * exponent;
}

// Adds two powers given as logarithms: the larger one plus a correction that shrinks with their
// distance. Two equal values gain 64, so 3072 and 3072 make 3136. Beyond the last table entry the
// correction is 0.
int log_add(int a, int b)
{
    static const auto table = [] {
        std::array<int, 256> values{};
        for (int i = 0; i < 256; ++i) {
            values[i] = static_cast<int>(640.0 / 3 * std::log10(1 + std::pow(10, -3 * i / 320.0)));
        }
        return values;
    }();
    return std::max(a, b) + table[std::min(std::abs(a - b) / 2, 255)];
}

BandValues integrate(const CodedChannel& coded, Range bands)
{
    BandValues power{};
    for (int band = bands.begin; band < bands.end; ++band) {
        const Range bins = bins_of(band, coded.bins);
        power[band] = power_density(coded.exponents[bins.begin]);
        for (int bin = bins.begin + 1; bin < bins.end; ++bin) {
            power[band] = log_add(power[band], power_density(coded.exponents[bin]));
        }
    }
    return power;
}

// Returns the compensation for this band from that of the band before. It is set when the next
// band is exactly 256 higher and fades by 64 when the next band is lower. It never exceeds 384, so
// the three steps of 128 at the bands 20 to 22 bring it to 0, and returning it unchanged after
// that keeps it there.
int low_compensation(int previous, const BandValues& power, int band, Range bands)
{
    // The last band has no successor to compare with, as power beyond the range is not filled in.
    if (band > 22 || (band < 20 && band + 1 == bands.end)) return previous;
    if (band >= 20) return std::max(0, previous - 128);
    if (power[band] + 256 == power[band + 1]) return band < 7 ? 384 : 320;
    return power[band] > power[band + 1] ? std::max(0, previous - 64) : previous;
}

BandValues excite(const BandValues& power, Range bands, const AllocationCodes& codes, int fgaincod)
{
    const int slow_decay = 15 + 2 * codes.sdcycod;
    const int fast_decay = 63 + 20 * codes.fdcycod;
    const int slow_gain = std::array{1344, 1240, 1144, 1040}[codes.sgaincod];
    const int fast_gain = 128 * (fgaincod + 1);
    int fast_leak = 768 + 256 * kCplfleak;
    int slow_leak = 768 + 256 * kCplsleak;
    int compensation = 0;
    BandValues excitation{};

    int band = bands.begin;
    // The lowest bands restart both leaks from their own power, without decay, until the spectrum
    // stops falling at band 2 or later. A range that begins at band 7 or above skips this and uses
    // the initial leaks. If the bands end at 7, power[7] reads as 0, but the loop stops there
    // whatever the comparison says.
    for (bool rising = false; band < 7 && !rising; ++band) {
        compensation = low_compensation(compensation, power, band, bands);
        fast_leak = power[band] - fast_gain;
        slow_leak = power[band] - slow_gain;
        excitation[band] = fast_leak - compensation;
        rising = band >= 2 && power[band] <= power[band + 1];
    }
    for (; band < bands.end; ++band) {
        compensation = low_compensation(compensation, power, band, bands);
        // Each leak falls by its decay per band unless the band itself pushes it higher. With a
        // fast leak of 2432, a decay of 63, a fast gain of 640 and a band power of 1000, the leak
        // becomes max(2369, 360) = 2369.
        fast_leak = std::max(fast_leak - fast_decay, power[band] - fast_gain);
        slow_leak = std::max(slow_leak - slow_decay, power[band] - slow_gain);
        excitation[band] = std::max(fast_leak - compensation, slow_leak);
    }
    return excitation;
}

// The offset of a segment counts from the end of the one before. Offset 2 with length 3 changes
// the bands 2 to 4, and a following offset of 1 then starts at band 6. A segment that runs past
// the last band makes at() throw.
void add_deltas(BandValues& mask, int first_band, const std::vector<DeltaSegment>& segments)
{
    int band = first_band;
    for (const DeltaSegment& segment : segments) {
        band += segment.deltoffst;
        // The codes 0 to 3 mean -512 to -128 and 4 to 7 mean 128 to 512, so there is no code for
        // zero.
        const int delta = 128 * (segment.deltba - (segment.deltba < 4 ? 4 : 3));
        for (int i = 0; i < segment.deltlen; ++i) mask.at(band++) += delta;
    }
}

void compute_mask(const StreamConfig& config, int channel, int fgaincod, CodedChannel& coded)
{
    const CodingTools& tools = config.tools;
    const Range bands = bands_of(coded.bins);
    const BandValues power = integrate(coded, bands);
    coded.mask = excite(power, bands, tools.allocation, fgaincod);
    const int knee = std::array{0, 1792, 2304, 2816}[tools.allocation.dbpbcod];
    for (int band = bands.begin; band < bands.end; ++band) {
        // A band below the knee has its mask raised by a quarter of the gap: power 1904 under a
        // knee of 2304 adds 100. The hearing threshold is the lower limit after that.
        coded.mask[band] = std::max<int>(coded.mask[band] + std::max(0, knee - power[band]) / 4,
                                         omc::zep_omc_int_hth[config.fscod()][band]);
    }
    // The deltas come after the threshold, so they can take the mask below it. Those of the
    // coupling channel count from its first band, the others from band 0, and the LFE channel gets
    // none.
    if (channel == kCouplingChannel) add_deltas(coded.mask, bands.begin, tools.coupling->deltas);
    if (channel < config.full_channels()) add_deltas(coded.mask, 0, tools.deltas);
}

void compute_baps(const CodedFrame& frame, int channel, CodedChannel& coded)
{
    const int floorcod = frame.config.tools.allocation.floorcod;
    const int floor = std::array{752, 688, 624, 560, 496, 368, 240, -2048}[floorcod];
    // The upper part of snr_offset counts from 15, so 240 with a fine offset of 0 changes nothing.
    // A higher offset lowers the mask and so spends more bits.
    const int offset = 4 * (16 * (frame.snr_offset / 16 - 15) + frame.fine_snr_offset(channel));
    const auto& baps =
        frame.uses_aht(channel) ? omc::zep_omc_int_aht_pvtab : omc::zep_omc_int_bta_pvtab;
    const Range bands = bands_of(coded.bins);
    for (int band = bands.begin; band < bands.end; ++band) {
        // The part of the mask above the floor is cut to a multiple of 32. A mask of 2010 with
        // floor 752 and offset 0 leaves 1258, cut to 1248, hence 2000. Exponent 5 then has a
        // margin of 2432 - 2000 = 432 and takes table entry 13.
        const int mask = (std::max(0, coded.mask[band] - offset - floor) & 0x1FE0) + floor;
        const Range bins = bins_of(band, coded.bins);
        for (int bin = bins.begin; bin < bins.end; ++bin) {
            const int margin = power_density(coded.exponents[bin]) - mask;
            coded.baps[bin] = baps[std::clamp(margin >> 5, 0, 63)];
        }
    }
}

}  // namespace

// Has to run before allocate_bits(). The masks do not depend on the SNR offset, so one pass serves
// every offset that is tried on the frame afterwards.
void compute_masks(CodedFrame& frame)
{
    for (int index = 0; index < frame.config.blocks; ++index) {
        CodedBlock& block = frame.blocks[index];
        for (const int channel : frame.mantissa_order(block)) {
            compute_mask(frame.config, channel, frame.config.tools.fgaincod[index],
                         block.channels[channel]);
        }
    }
}

// Overwrites the baps of an earlier call and leaves the masks alone, so it can be repeated with
// other offsets.
void allocate_bits(CodedFrame& frame, int snr_offset)
{
    frame.snr_offset = snr_offset;
    for (CodedBlock& block : frame.blocks) {
        for (const int channel : frame.mantissa_order(block)) {
            CodedChannel& coded = block.channels[channel];
            // All offsets at zero is the format's way to send no mantissas at all.
            if (snr_offset == 0) {
                coded.baps = {};
            } else {
                compute_baps(frame, channel, coded);
            }
        }
    }
}

}  // namespace test::stream
