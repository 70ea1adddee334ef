/*
 * Generates bass harmonics in the filterbank domain and mixes them into the delayed signal. For
 * each block, extend_bass_line appends a mono mix of the front channels to a history,
 * generate_harmonics turns overlapping frames of it into bands of harmonics, and mix_harmonics
 * splits those into hybrid sub-bands and adds them. The history and the generated bands carry over
 * between blocks, so they must be cleared together. fft_bass_init has to run before any
 * processing, as it sets the table and FFT pointers.
 */
#include "postproc/spatial/bass/fft_bass.h"

#include <algorithm>
#include <cmath>

#include "dsp/fft/pair_selection.h"
#include "postproc/base/filterbank/subband_split.h"

namespace nuv {
namespace {

using State = nuv_tvox_vbass1_state;

// Scratch for the frames of one block; nothing in it outlasts the call. fft_bass_scratch_size must
// go on matching what fft_bass_process reserves.
struct FrameWork {
    BassSpectrum frame;
    BassSpectrum spectrum;
};

void forget_bass(State& state)
{
    state.bass_line = {};
    state.generated = {};
}

unsigned front_channels(const nuv_tvox_band_buffer& bands)
{
    return std::min(bands.channel_count, kStereo.total());
}

// Undoes the hybrid split by summing the sub-bands. The mirrored ones are conjugated before they
// are added.
tqs_cplx merge_qmf_band_0(const tqs_cplx* hybrid)
{
    tqs_cplx sum{};
    for (const unsigned band : kBassSubBandPositions) sum += hybrid[band];
    for (const unsigned band : kMirroredSubBandPositions) sum += tqs::conj(hybrid[band]);
    return sum;
}

void extend_bass_line(State& state, const nuv_tvox_band_buffer& bands)
{
    const unsigned channels = front_channels(bands);
    // Averages rather than sums, so two identical channels give the same bass as one.
    const float weight = 1 / static_cast<float>(channels);
    // shift_left returns the end of the moved slots, which is where this block's slots begin.
    auto newest = std::shift_left(state.bass_line.begin(), state.bass_line.end(), kSlotsPerBlock);
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        tqs_cplx mono{};
        for (unsigned channel = 0; channel < channels; ++channel) {
            mono += weight * merge_qmf_band_0(bands.slot(channel, slot));
        }
        newest[slot] = mono * state.config->input_rotation;
    }
}

void generate_harmonics(State& state, FrameWork& work)
{
    for (GeneratedBand& band : state.generated) {
        // The shift leaves old values in the vacated slots at the end, so they are cleared before
        // this block's frames are synthesised into the bands.
        std::fill(std::shift_left(band.begin(), band.end(), kSlotsPerBlock), band.end(),
                  tqs_cplx{});
    }
    const nuv_tvox_vbass1_config& config = *state.config;
    for (unsigned slot = 0; slot < kSlotsPerBlock; slot += State::kHop) {
        // Frames start at slots 0, 2, 4 and so on. The last starts two slots before the block's
        // length, and its window then ends exactly at the end of the line.
        const auto samples = std::span(state.bass_line).subspan(slot).first<kBassWindowLength>();
        NUV_TVOX_PVT_vbass1_window(config, samples, state.analysis_fft, work.spectrum, work.frame);
        HarmonicSpectrum harmonics = NUV_TVOX_PVT_vbass1_gains(config, state.params, work.spectrum);
        NUV_TVOX_PVT_vbass1_spectrum_mul(config, harmonics, slot, state.synthesis_fft,
                                         state.generated);
    }
}

// The hybrid analysis without its delay: it uses only the half of the prototype that looks back
// from `now`. The DSP library stores some of those taps negated.
template <unsigned SubBands>
void split_without_delay(const std::array<float, 2 * kGeneratedPast + 1>& prototype,
                         const tqs_fft_pair* inverse_fft, const tqs_cplx* now, tqs_cplx* out)
{
    static constexpr auto kHalfBandShift =
        zep::ct::table<tqs_cplx, SubBands>([](double lag) { return tqs::phasor(lag / SubBands); });

    alignas(zep::kBufferAlignment) std::array<tqs_cplx, SubBands> folded{};
    for (unsigned lag = 0; lag <= kGeneratedPast; ++lag) {
        const float tap = std::abs(prototype[kGeneratedPast + lag]);
        // Lags that differ by a multiple of `SubBands` share an entry, so a transform of that
        // small size is enough. With four sub-bands, lag 5 is added to the entry of lag 1.
        folded[lag % SubBands] += *(now - lag) * tap * kHalfBandShift[lag % SubBands];
    }
    tqs::inverse_fft(inverse_fft, out, folded.data(), SubBands);
}

void mix_harmonics(const State& state, const nuv_tvox_band_buffer& bands)
{
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        // The offset gives the split its full look-back: it reads from `now` down to `now -
        // kGeneratedPast`, which is index 0 for slot 0.
        const unsigned now = kGeneratedPast + slot;
        alignas(zep::kBufferAlignment) tqs_cplx splits[kHybridSubBands] = {};
        // The first generated band fills splits 0 to 7 and the second 8 to 11, in the order of the
        // transforms; order_sub_bands then arranges them as the hybrid bands need.
        split_without_delay<8>(tqs_hyb_p8_13, state.split_fft_8, &state.generated[0][now], splits);
        split_without_delay<4>(tqs_hyb_p4_13, state.split_fft_4, &state.generated[1][now],
                               splits + 8);
        tqs_cplx harmonics[kHybridSubBands];
        order_sub_bands(harmonics, splits);

        for (unsigned band = 0; band < kHybridSubBands; ++band) {
            if (!state.params.mix.contains(band)) continue;
            for (unsigned channel = 0; channel < front_channels(bands); ++channel) {
                bands.slot(channel, slot)[band] += harmonics[band];
            }
        }
    }
}

}  // namespace

State* fft_bass_lay_out(zep::Carver& memory, const InstanceConfig& config)
{
    State* state = memory.take<State>();
    // The delay is carved even if the state came back null, so the carver sees the same requests
    // either way.
    const SlotDelay dry(memory, config.max_channels, kHybridBands, kFftBassDelay);
    if (state) state->dry = dry;
    return state;
}

size_t fft_bass_scratch_size()
{
    return sizeof(FrameWork);
}

void fft_bass_init(State& state, const RateConfig& rate)
{
    state.config = &vbass_fft_tables(rate);
    state.analysis_fft = tqs::select_forward_pair(kBassFftLength);
    state.synthesis_fft = tqs::select_inverse_pair(kBassSynthesisFftLength);
    // The sizes must match the template arguments in mix_harmonics.
    state.split_fft_8 = tqs::select_inverse_pair(8);
    state.split_fft_4 = tqs::select_inverse_pair(4);
}

void fft_bass_commit(State& state, const RateConfig& rate, const FftBassParams& before,
                     const FftBassParams& now)
{
    // While the mode is 0 the bass line is not extended. Without this, switching on again would
    // make harmonics from bass heard before the pause.
    if (before.mode != 0 && now.mode == 0) forget_bass(state);
    derive_fft_bass(state.params, rate, before, now);
}

void fft_bass_reset(State& state)
{
    state.dry.clear();
    forget_bass(state);
}

void NUV_TVOX_PVT_vbass1_process(State& state, unsigned channels, float gain)
{
    // Only the dry signal is scaled here; the generated harmonics keep their level.
    state.dry.scale_first_channels(channels, gain);
}

void fft_bass_process(State& state, const nuv_tvox_band_buffer& bands, zep::Carver scratch)
{
    // The delay runs even when the effect is off, so switching it does not shift the audio in
    // time.
    if (state.params.mode == 0) return state.dry.exchange(bands);

    extend_bass_line(state, bands);
    generate_harmonics(state, *scratch.reserve<FrameWork>(1));
    // The exchange must come after the bass line has read the new input and before the mix, which
    // adds the harmonics to the delayed audio. Mixing earlier would send them into the delay.
    state.dry.exchange(bands);
    mix_harmonics(state, bands);
}

}  // namespace nuv
