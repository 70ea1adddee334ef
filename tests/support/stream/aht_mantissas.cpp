// The adaptive hybrid transform: a DCT along the six blocks of each bin, then vector or
// gain-adaptive quantisation (ETSI TS 102 366, annex E).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "decoder/core/frontend/tools/aht_codebooks.h"
#include "tests/support/stream/coded_frame.h"

namespace test::stream {
namespace {

using Vector = PerBlock<double>;

constexpr int kFirstScalarBap = 8;
// Per vector below kFirstScalarBap, per value from there on.
constexpr std::array kBitsOfBap{0, 2, 3, 4, 5, 7, 8, 9, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16};

// What quantising one bin over all six blocks yields: the code bits, the six coefficients that a
// decoder rebuilds from them, and the gain that write_gains() has to announce.
struct CodedBin {
    BitString bits;
    Vector received{};
    int gain = 1;
};

// Forward takes the values of one bin in block order to DCT coefficients, and inverse takes them
// back. The division by kMaxBlocks sits in the forward direction alone, so six equal values v
// become v in coefficient 0 and zero elsewhere.
Vector transform(const Vector& input, bool inverse)
{
    static const auto kernel = [] {
        PerBlock<Vector> rows{};
        for (int block = 0; block < kMaxBlocks; ++block) {
            for (int order = 0; order < kMaxBlocks; ++order) {
                // Rows are blocks and columns are orders. The factor sqrt(2) gives every column
                // the same energy of 6, so that the transposed kernel divided by 6 is the exact
                // inverse.
                rows[block][order] = (order == 0 ? 1 : std::numbers::sqrt2) *
                                     std::cos(std::numbers::pi * (2 * block + 1) * order / 12);
            }
        }
        return rows;
    }();
    Vector output{};
    for (int to = 0; to < kMaxBlocks; ++to) {
        for (int from = 0; from < kMaxBlocks; ++from) {
            output[to] +=
                input[from] * (inverse ? kernel[to][from] : kernel[from][to] / kMaxBlocks);
        }
    }
    return output;
}

CodedBin quantise_as_vector(const Vector& values, int bap)
{
    CodedBin coded;
    double least_error = INFINITY;
    int nearest = 0;
    // Tries the whole codebook, from 4 entries for bap 1 to 512 for bap 7, and keeps the one with
    // the least squared error. On a tie the lowest index stays. One index pays for all six values.
    for (int index = 0; index < 1 << kBitsOfBap[bap]; ++index) {
        Vector entry{};
        double error = 0;
        for (int i = 0; i < kMaxBlocks; ++i) {
            entry[i] = omc::zep_omc_int_vq_tables[bap][index][i] / 32768.0;
            error += std::pow(entry[i] - values[i], 2);
        }
        if (error >= least_error) continue;
        least_error = error;
        nearest = index;
        coded.received = entry;
    }
    coded.bits.put(nearest, kBitsOfBap[bap]);
    return coded;
}

// With a gain, values below 1 / gain get a shorter code and the others an escape and a second code.
double quantise_scalar(BitString& bits, double value, int width, int gain)
{
    // The gains 1, 2 and 4 shorten the code by 0, 1 and 2 bits. The most negative code of that
    // width is the escape, which is why plain codes stay within 1 - escape to escape - 1. With
    // width 3 and gain 1 the step is 2/7, so 0.5 becomes code 2 and is received as 0.571.
    const int small_width = width - gain / 2;
    const int escape = 1 << (small_width - 1);
    const double small_step = 2.0 / ((1 << width) - (gain == 1));
    const auto small = static_cast<int>(std::lround(value / small_step));
    if (gain == 1 || std::abs(small) < escape) {
        const int code = std::clamp(small, 1 - escape, escape - 1);
        bits.put(code, small_width);
        return code * small_step;
    }
    // An escaped value sends how far its magnitude lies above 1 / gain. With width 3 and gain 2,
    // the value 0.6 gives a small code of 2, which equals the escape; the second code has 2 bits
    // and a step of 1/3, so the index is 0 and 0.5 is received, for 4 bits in all.
    const int large_width = gain == 2 ? width - 1 : width;
    const double step = (gain == 2 ? 1 : 1.5) / ((1 << large_width) - 1);
    const int index =
        std::clamp(static_cast<int>(std::lround((std::abs(value) - 1.0 / gain) / step)), 0,
                   (1 << (large_width - 1)) - 1);
    // ~index is -index - 1, which keeps the signs apart at index 0: 0 stands for 1 / gain and -1
    // for -1 / gain.
    bits.put(escape, small_width).put(value < 0 ? ~index : index, large_width);
    return std::copysign(1.0 / gain + index * step, value);
}

// Tells which bins carry a gain in the stream. quantise_bin() and write_aht_mantissas() both ask
// here, so that a gain is chosen only where one is also sent.
bool has_gain(int bap, int chgaqmod)
{
    return chgaqmod != 0 && bap >= kFirstScalarBap && bap <= (chgaqmod == 1 ? 11 : 16);
}

// Takes the gain that needs the fewest bits. Bits 0 and 1 of chgaqmod allow the gains 2 and 4.
CodedBin quantise_bin(const Vector& values, int bap, int chgaqmod)
{
    if (bap == 0) return {};
    if (bap < kFirstScalarBap) return quantise_as_vector(values, bap);
    CodedBin best;
    // Gain 1 is tried first and taken in any case, so there is always something to compare with.
    // On a tie the larger gain wins. For bap 8 the six values cost 18 bits with gain 1, 12 with
    // gain 2 and 6 with gain 4, before any escapes.
    for (const int gain : {1, 2, 4}) {
        if (gain > 1 && !(has_gain(bap, chgaqmod) && (chgaqmod & gain / 2) != 0)) continue;
        CodedBin coded{{}, {}, gain};
        for (int i = 0; i < kMaxBlocks; ++i) {
            coded.received[i] = quantise_scalar(coded.bits, values[i], kBitsOfBap[bap], gain);
        }
        if (gain == 1 || coded.bits.size() <= best.bits.size()) best = std::move(coded);
    }
    return best;
}

void write_gains(BitString& bits, std::vector<int> gains, int chgaqmod)
{
    bits.put(chgaqmod, 2);
    if (chgaqmod < 3) {
        for (const int gain : gains) bits.flag(gain > 1);
        return;
    }
    while (gains.size() % 3 != 0) gains.push_back(1);
    // Halving turns the gains 1, 2 and 4 into the digits 0, 1 and 2 of a base-3 number. The gains
    // 4, 1, 2 give 18 + 0 + 1 = 19. The list was filled up with gain 1 to whole triples.
    for (size_t i = 0; i < gains.size(); i += 3) {
        bits.put(9 * (gains[i] / 2) + 3 * (gains[i + 1] / 2) + gains[i + 2] / 2, 5);
    }
}

}  // namespace

PerBlock<Spectrum> write_aht_mantissas(BitString& bits, const CodedFrame& frame, int channel)
{
    // The frame must have its AHT settings and six blocks. Exponents, baps and the range of bins
    // come from block 0 and hold for all six.
    const int chgaqmod = frame.config.tools.aht->chgaqmod;
    const CodedChannel& first = frame.blocks[0].channels[channel];
    PerBlock<Spectrum> received{};
    std::vector<int> gains;
    // The gains precede the codes in the stream but are known only after every bin is quantised,
    // so the codes wait in a string of their own.
    BitString codes;
    for (int bin = first.bins.begin; bin < first.bins.end; ++bin) {
        const double scale = 1 << first.exponents[bin];
        Vector mantissas{};
        for (int block = 0; block < kMaxBlocks; ++block) {
            mantissas[block] = frame.blocks[block].channels[channel].values[bin] * scale;
        }
        const CodedBin coded = quantise_bin(transform(mantissas, false), first.baps[bin], chgaqmod);
        codes.append(coded.bits);
        // Bins that could have a gain but chose 1 are listed too, since the decoder counts on an
        // entry for each.
        if (has_gain(first.baps[bin], chgaqmod)) gains.push_back(coded.gain);
        // From here on the values are what a decoder would get, scaled back by the exponent. Bins
        // outside the range stay zero in the result.
        mantissas = transform(coded.received, true);
        for (int block = 0; block < kMaxBlocks; ++block)
            received[block][bin] = mantissas[block] / scale;
    }
    write_gains(bits, gains, chgaqmod);
    bits.append(codes);
    return received;
}

}  // namespace test::stream
