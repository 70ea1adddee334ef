// Coupling, rematrixing and spectral extension: the encoder's side, and an ideal decoder's.
#include <algorithm>
#include <cmath>
#include <span>

#include "tests/support/stream/coded_frame.h"

namespace test::stream {
namespace {

using Run = std::span<CodedBlock>;

// The last band runs to the highest codable bin; butterfly() cuts it where the coded bins end.
constexpr std::array<Range, 4> kRematrixBands{{{13, 25}, {25, 37}, {37, 61}, {61, 253}}};
constexpr int kSubbandWidth = 12;
constexpr int kSilentAmplitude = 31;

// The sum of term(block, bin) over a band of a run of blocks.
template <class Term>
double sum_over(Run run, Range band, Term term)
{
    double sum = 0;
    for (const CodedBlock& block : run) {
        for (int bin = band.begin; bin < band.end; ++bin) sum += term(block, bin);
    }
    return sum;
}

// The gain that gives source(block, bin) the channel's energy.
template <class Source>
std::vector<double> matching_gains(Run run, const BandLayout& layout, int channel, Source source)
{
    std::vector<double> gains;
    for (const Range band : layout.bands) {
        // Energies are summed over the whole run because its blocks share one set of coordinates.
        const double wanted = sum_over(run, band, [&](const CodedBlock& block, int bin) {
            return std::pow(block.channels[channel].values[bin], 2);
        });
        const double given = sum_over(run, band, [&](const CodedBlock& block, int bin) {
            return std::pow(source(block, bin), 2);
        });
        // A silent source gets gain 0, which also avoids a division by zero.
        gains.push_back(given > 0 ? std::sqrt(wanted / given) : 0);
    }
    return gains;
}

// Floating point with a hidden bit, which the last exponent goes without.
Coordinates quantise_gains(const std::vector<double>& gains, double full_scale, int mantissa_bits)
{
    constexpr int kLastExponent = 15;
    const int steps = 1 << mantissa_bits;
    const auto exponent_of = [](double value) {
        // Zero has no finite ilogb(), so it is given an exponent beyond the largest one that can
        // be sent.
        return value > 0 ? std::max(0, -1 - std::ilogb(value)) : 24;
    };
    Coordinates coded;
    if (gains.empty()) return coded;
    // The master exponent scales all bands by 2^-3 per step and is set by the largest gain. With a
    // full scale of 8 and a largest gain of 0.7, the ratio 0.0875 has exponent 3, so master is 1
    // and the unit becomes 1.
    coded.master = std::min(3, exponent_of(std::ranges::max(gains) / full_scale) / 3);
    const double unit = std::ldexp(full_scale, -3 * coded.master);
    for (const double gain : gains) {
        const int exponent = std::min(kLastExponent, exponent_of(gain / unit));
        // Continuing with 0.7 and 4 mantissa bits, the exponent is 0 and the step 1/32. The gain
        // is 22.4 steps, rounded to 22; less the hidden 16, that leaves mantissa 6. At exponent 15
        // nothing is hidden, so that zero can be expressed.
        const int hidden = exponent < kLastExponent ? steps : 0;
        const double step = std::ldexp(unit, -exponent) / (steps + hidden);
        const auto mantissa =
            static_cast<int>(std::clamp(std::round(gain / step) - hidden, 0.0, steps - 1.0));
        coded.codes.push_back(exponent << mantissa_bits | mantissa);
        // These are the gains that the codes stand for, master included, so that decouple() and
        // extend() work with the rounded values.
        coded.gains.push_back((mantissa + hidden) * step);
    }
    return coded;
}

double enhanced_amplitude(int ecplamp)
{
    if (ecplamp == kSilentAmplitude) return 0;
    // Four codes halve the amplitude, with three intermediate levels: code 5 is 27/32 / 2, about
    // 0.42.
    return std::ldexp(std::array{32, 27, 23, 19}[ecplamp % 4] / 32.0, -(ecplamp / 4));
}

Coordinates quantise_amplitudes(const std::vector<double>& gains)
{
    Coordinates coded;
    for (const double gain : gains) {
        // The search takes the first amplitude no more than 9 percent above the gain, about half a
        // step. For 0.8 the bound is 0.872, so code 1 (0.84) is chosen. It ends at code 31 at the
        // latest, whose amplitude is 0, and gains above 1 get code 0.
        int code = 0;
        while (enhanced_amplitude(code) > gain * 1.09) ++code;
        coded.codes.push_back(code);
        coded.gains.push_back(enhanced_amplitude(code));
    }
    return coded;
}

BitSet bands_in_antiphase(Run run, const BandLayout& layout)
{
    const auto product = [](const CodedBlock& block, int bin) {
        return block.channels[0].values[bin] * block.channels[1].values[bin];
    };
    BitSet bands = 0;
    for (size_t band = 0; band < layout.bands.size(); ++band) {
        // A negative sum of products means that the two channels would largely cancel when added,
        // so the band is flagged for inversion.
        if (sum_over(run, layout.bands[band], product) < 0) bands |= 1u << band;
    }
    return bands;
}

double polarity(const CodedBlock& block, int channel, size_t band)
{
    // Only the second channel is ever inverted. Both couple() and decouple() apply the sign, so it
    // cancels out.
    return channel == 1 && contains(block.inverted_bands, static_cast<int>(band)) ? -1 : 1;
}

void couple(const CodedFrame& frame, Run run)
{
    const Coupling& tool = *frame.config.tools.coupling;
    const BandLayout& layout = frame.coupling;
    const BitSet inverted = tool.phase_flags ? bands_in_antiphase(run, layout) : 0;
    // Enhanced coupling can only attenuate, so its coupling channel is the plain sum.
    const double share = tool.enhanced ? 1 : 1.0 / frame.config.full_channels();
    for (CodedBlock& block : run) {
        block.inverted_bands = inverted;
        for (int channel = 0; channel < kMaxFullChannels; ++channel) {
            if (!frame.is_coupled(block, channel)) continue;
            for (size_t band = 0; band < layout.bands.size(); ++band) {
                for (int bin = layout.bands[band].begin; bin < layout.bands[band].end; ++bin) {
                    // The products are accumulated, so the coupling channel has to be zero
                    // beforehand and a run must be coupled only once.
                    block.channels[kCouplingChannel].values[bin] +=
                        share * polarity(block, channel, band) *
                        block.channels[channel].values[bin];
                }
            }
        }
    }
    for (int channel = 0; channel < kMaxFullChannels; ++channel) {
        // The first block can speak for the run, since a change of coupling always begins a new
        // one. This loop must follow the summation because the gains are measured against the
        // finished coupling channel.
        if (!frame.is_coupled(run[0], channel)) continue;
        const auto gains = matching_gains(run, layout, channel, [](const auto& block, int bin) {
            return block.channels[kCouplingChannel].values[bin];
        });
        const Coordinates coded =
            tool.enhanced ? quantise_amplitudes(gains) : quantise_gains(gains, 8, 4);
        for (CodedBlock& block : run) block.coupling[channel] = coded;
    }
}

void decouple(const CodedFrame& frame, const CodedBlock& block, int channel, Spectrum& values)
{
    const std::vector<Range>& bands = frame.coupling.bands;
    for (size_t band = 0; band < bands.size(); ++band) {
        // The sign comes from the block and the gain from the quantised coordinates, which gives
        // the channel its energy per band but the shape of the shared signal.
        const double gain = polarity(block, channel, band) * block.coupling[channel].gains[band];
        for (int bin = bands[band].begin; bin < bands[band].end; ++bin) {
            values[bin] = gain * block.channels[kCouplingChannel].values[bin];
        }
    }
}

// Sum and difference, times `scale`.
void butterfly(const CodedFrame& frame, const CodedBlock& block, double scale, Spectrum& left,
               Spectrum& right)
{
    // Rematrixing covers only bins that both channels code themselves, so it stays below coupling
    // and extension.
    const int limit = std::min(block.channels[0].bins.end, block.channels[1].bins.end);
    for (int band = 0; band < block.rematrix_bands; ++band) {
        if (!contains(frame.config.tools.rematrixed_bands, band)) continue;
        const int end = std::min(kRematrixBands[band].end, limit);
        for (int bin = kRematrixBands[band].begin; bin < end; ++bin) {
            // The sum is taken first because the next line overwrites the right channel. With
            // scale 0.5 on one side and 1 on the other, (l + r) / 2 + (l - r) / 2 gives l back.
            const double sum = left[bin] + right[bin];
            right[bin] = scale * (left[bin] - right[bin]);
            left[bin] = scale * sum;
        }
    }
}

// Where each bin of the extension is copied from, and the bands at which the copy starts over.
struct Translation {
    std::array<int, kBlockLength> source{};
    std::vector<int> seams;
};

Translation translation(const CodedFrame& frame)
{
    const Range region{25 + kSubbandWidth * frame.config.tools.extension->spxstrtf,
                       frame.extension.bins.begin};
    Translation plan;
    // Starting at the end of the region makes the first band begin a new copy and count as a seam.
    int source = region.end;
    for (const Range band : frame.extension.bands) {
        // A band that does not fit in what remains of the region starts over at its beginning.
        // With a region of bins 25 to 48 and bands of 12, the third band, at bin 73, starts over
        // and becomes a seam.
        if (source + band.end - band.begin > region.end) {
            source = region.begin;
            plan.seams.push_back(band.begin);
        }
        for (int bin = band.begin; bin < band.end; ++bin) {
            // Inside a band longer than the region the source wraps as well, but that is not
            // recorded as a seam.
            if (source == region.end) source = region.begin;
            plan.source[bin] = source++;
        }
    }
    return plan;
}

void measure_extension(const CodedFrame& frame, Run run, int channel)
{
    const Translation plan = translation(frame);
    // The source is the channel's own spectrum before rematrixing, as extend() also copies from
    // the restored left and right.
    const auto source = [&](const CodedBlock& block, int bin) {
        return block.channels[channel].values[plan.source[bin]];
    };
    const Coordinates coded =
        quantise_gains(matching_gains(run, frame.extension, channel, source), 32, 2);
    for (CodedBlock& block : run) block.extension[channel] = coded;
}

void extend(const CodedFrame& frame, const Coordinates& coordinates, Spectrum& values)
{
    const SpectralExtension& tool = *frame.config.tools.extension;
    const Translation plan = translation(frame);
    const BandLayout& layout = frame.extension;
    for (size_t index = 0; index < layout.bands.size(); ++index) {
        const Range band = layout.bands[index];
        // The share of noise grows with the centre of the band. With spxblnd 16, a band of bins
        // 217 to 228 at the end of an extension up to 229 gets 223 / 229 - 0.5, about 0.47. No
        // noise is added here; the copy is just scaled by sqrt(0.53), about 0.73.
        const double noise_share =
            std::max(0.0, (band.begin + band.end) / 2.0 / layout.bins.end - tool.spxblnd / 32.0);
        const double gain = coordinates.gains[index] * std::sqrt(1 - noise_share);
        for (int bin = band.begin; bin < band.end; ++bin) {
            // The source bins all lie below the extension, so values written here are not read
            // again as a source.
            values[bin] = gain * values[plan.source[bin]];
        }
    }
    if (!tool.spxattencod) return;
    // The notch is applied after all copying, because a seam at the start of the extension also
    // lowers the two bins below it. With code 4 the seam bin is halved, its neighbours fall to
    // 0.63 and the outer bins to 0.79.
    for (const int seam : plan.seams) {
        for (int offset = -2; offset <= 2; ++offset) {
            values[seam + offset] *=
                std::exp2(-(*tool.spxattencod + 1) * (3 - std::abs(offset)) / 15.0);
        }
    }
}

}  // namespace

void apply_joint_coding(CodedFrame& frame)
{
    for (const Range blocks : frame.runs) {
        const Run run = Run(frame.blocks).subspan(blocks.begin, blocks.end - blocks.begin);
        if (run[0].coupled) couple(frame, run);
        for (int channel = 0; channel < kMaxFullChannels; ++channel) {
            if (frame.is_extended(channel)) measure_extension(frame, run, channel);
        }
    }
    // Rematrixing waits until the gains of all runs are measured, since it replaces left and right
    // by their sum and difference in place.
    for (CodedBlock& block : frame.blocks) {
        butterfly(frame, block, 0.5, block.channels[0].values, block.channels[1].values);
    }
}

Spectra undo_joint_coding(const CodedFrame& frame)
{
    Spectra spectra;
    for (const CodedBlock& block : frame.blocks) {
        auto& channels = spectra.emplace_back(frame.config.channels());
        for (int channel = 0; channel < frame.config.channels(); ++channel) {
            const CodedChannel& coded = block.channels[channel];
            // Only the bins that the channel codes itself are copied; decoupling and extension
            // fill in those above.
            std::copy_n(coded.values.begin(), coded.bins.end, channels[channel].begin());
            if (frame.is_coupled(block, channel))
                decouple(frame, block, channel, channels[channel]);
        }
        // The original left and right must be back before the extension is built, because it
        // copies from these lower bins and its gains were measured on them.
        if (frame.config.acmod == 2) butterfly(frame, block, 1, channels[0], channels[1]);
        for (int channel = 0; channel < frame.config.channels(); ++channel) {
            if (frame.is_extended(channel))
                extend(frame, block.extension[channel], channels[channel]);
        }
    }
    return spectra;
}

}  // namespace test::stream
