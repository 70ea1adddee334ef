// Runs an upmixer on band-domain noise, without the rest of the chain.
#pragma once

#include <complex>
#include <functional>
#include <vector>

#include "postproc/base/rate_config.h"
#include "tests/support/band_signal.h"
#include "tests/support/signals.h"

namespace test {

using Complex = std::complex<double>;

// What each input channel holds: the one source times a gain, and noise of its own.
struct Scene {
    // One gain per input channel, so its length sets the channel count. Gains are complex: {1, {0,
    // 1}} puts the second channel a quarter turn ahead of the first.
    std::vector<Complex> source;
    // Amplitude of the noise added per channel. At exactly 0 nothing extra is drawn, which also
    // changes the random values that follow.
    double independent = 0;
};

// A half-open range that limits what is measured, not what is filled; the default covers the
// hybrid bands.
struct Bins {
    unsigned begin = 0;
    unsigned end = nuv::kHybridBands;
};

// Powers are relative to that of all input channels together.
struct UpmixResult {
    // Correlation with the source divided by the source's power. An output of g times the source
    // plus unrelated noise tends to g as blocks are added.
    std::vector<Complex> gains;  // from the source
    std::vector<double> powers;
    double total_power = 0;
    // The channels are added before squaring, so phase counts: two equal channels of power 0.5
    // each give a total_power of 1 but a power_of_sum of 2.
    double power_of_sum = 0;
};

// The lookup's result is dereferenced at once, so the rate must be one that find_rate_config
// knows.
inline const nuv::RateConfig& rate_config(uint32_t rate = 48000)
{
    return *nuv::find_rate_config(rate, 0);
}

// The process works in place: it finds the input in the band buffer, leaves its output there and
// sets channel_count to the output's count. State it keeps between blocks belongs to the callable,
// not to the rig.
class UpmixRig {
public:
    using Process = std::function<void(nuv::nuv_tvox_band_buffer&, zep::Carver)>;

    UpmixRig(size_t scratch_size, Process process)
        : process_(std::move(process)), scratch_(scratch_size)
    {
    }

    UpmixResult run(const Scene& scene, unsigned blocks, Bins bins = {})
    {
        UpmixResult result;
        double source_power = 0;
        double input_power = 0;
        for (unsigned block = 0; block < blocks; ++block) {
            fill(scene);
            // Input powers must be taken before process_ runs, as it overwrites the same bands.
            each_value(bins, [&](unsigned bin, unsigned slot) {
                source_power += std::norm(source_[slot][bin]);
                for (unsigned channel = 0; channel < scene.source.size(); ++channel) {
                    input_power += std::norm(at(channel, bin, slot));
                }
            });
            // Bytes of 0xFF read as NaN in a float, so scratch that is used before it is written
            // spoils the result instead of passing as zero.
            scratch_.fill(0xFF);
            process_(signal_.block.bands, zep::Carver(scratch_.data()));
            accumulate(result, bins);
        }
        for (Complex& gain : result.gains) gain /= source_power;
        // The division is done in place and its value added, so both the powers and their total
        // end up relative to the input.
        for (double& power : result.powers) result.total_power += power /= input_power;
        result.power_of_sum /= input_power;
        return result;
    }

    // The first run's result is dropped; what remains is the state of process_ and an advanced
    // random sequence, so the measured run continues with new noise.
    UpmixResult settled(const Scene& scene, unsigned settling, unsigned blocks, Bins bins = {})
    {
        run(scene, settling);
        return run(scene, blocks, bins);
    }

    // Of the last block's output.
    Complex at(unsigned channel, unsigned bin, unsigned slot) const
    {
        const tqs_cplx value = signal_.at(channel, bin, slot);
        return {value.re, value.im};
    }

private:
    template <class Visit>
    static void each_value(Bins bins, Visit visit)
    {
        for (unsigned slot = 0; slot < nuv::kSlotsPerBlock; ++slot) {
            for (unsigned bin = bins.begin; bin < bins.end; ++bin) visit(bin, slot);
        }
    }

    Complex draw() { return {random_.uniform(-1, 1), random_.uniform(-1, 1)}; }

    // The channels beyond the input's hold NaN.
    void fill(const Scene& scene)
    {
        nuv::nuv_tvox_band_buffer& bands = signal_.block.bands;
        bands.channel_count = static_cast<unsigned>(scene.source.size());
        for (unsigned channel = 0; channel < nuv::kMaxChannels; ++channel) {
            std::fill_n(bands.floats(channel), bands.floats_per_channel(),
                        channel < bands.channel_count ? 0.0f : NAN);
        }
        // The default range is used here whatever range is measured, so the bands outside it carry
        // signal too.
        each_value({}, [&](unsigned bin, unsigned slot) {
            source_[slot][bin] = draw();
            for (unsigned channel = 0; channel < bands.channel_count; ++channel) {
                Complex value = source_[slot][bin] * scene.source[channel];
                if (scene.independent != 0) value += scene.independent * draw();
                signal_.at(channel, bin, slot) = {static_cast<float>(value.real()),
                                                  static_cast<float>(value.imag())};
            }
        });
    }

    void accumulate(UpmixResult& result, Bins bins) const
    {
        // Read after process_, so this is the output's channel count. The first resize creates
        // zeros; later ones keep the sums as long as the count stays the same.
        const unsigned channels = signal_.block.bands.channel_count;
        result.gains.resize(channels);
        result.powers.resize(channels);
        each_value(bins, [&](unsigned bin, unsigned slot) {
            Complex sum;
            for (unsigned channel = 0; channel < channels; ++channel) {
                const Complex value = at(channel, bin, slot);
                result.gains[channel] += value * std::conj(source_[slot][bin]);
                result.powers[channel] += std::norm(value);
                sum += value;
            }
            result.power_of_sum += std::norm(sum);
        });
    }

    Process process_;
    GuardedMemory scratch_;
    BandSignal signal_{nuv::kStereo};
    // The fixed seed gives every new rig the same noise.
    Random random_{1};
    // The current block's source, kept because accumulate needs it after the input has been
    // overwritten.
    Complex source_[nuv::kSlotsPerBlock][nuv::kHybridBands];
};

}  // namespace test
