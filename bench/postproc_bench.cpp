// The post-processor on the component's road: QMF-domain input to interleaved 16-bit PCM.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/real_time.h"
#include "tests/support/postproc_rig.h"

namespace {

// Pushes one frame of QMF-domain audio per iteration through the post-processor and takes
// interleaved PCM from it. Each registration names an input layout and a function that configures
// the instance before the timed loop. In the loop, prepare comes first because it returns the
// output channel count, which the buffer description for process needs. The instance keeps its
// state across iterations, so tails from earlier frames carry into later ones.
constexpr uint32_t kSlotsPerFrame = 24;
constexpr size_t kFrameLength = size_t{kSlotsPerFrame} * test::QmfAudio::kBands;
constexpr size_t kFrames = 8;

using Configure = void (*)(nuv_tvox_state*);

// With `silent_frames` each frame of noise is followed by that many of silence, in which every tail
// decays through the denormal range.
void postproc(benchmark::State& state, uint32_t layout, Configure configure,
              unsigned silent_frames = 0, uint32_t virtual_bass = NUV_TVOX_VIRTUAL_BASS_NONE)
{
    nuv_tvox_init_info info = test::default_info();
    // The kind of virtual bass is part of the init info, so it has to be set before the instance
    // is created. The setters in all_harmonics come after that. The scratch query below reads the
    // same info.
    info.virtual_bass_process_enable = virtual_bass;
    test::Instance instance(info);
    // The two gains are equal and opposite. They are set before configure(), which could still
    // override them.
    nuv_tvox_pregain_set(instance, -384);
    nuv_tvox_system_gain_set(instance, 384);
    configure(instance);

    // The low four bits of a layout are its channel count. They size both the noise and the
    // silence.
    test::QmfAudio audio(test::noise_channels(layout & 0xF, kFrames * kFrameLength, 0.2 / 16));
    // As long as the noise, so that one slot position is valid in either.
    test::QmfAudio silence(test::Channels(layout & 0xF, test::Signal(kFrames * kFrameLength)));
    std::vector<std::byte> scratch(nuv_tvox_query_scratch(&info));
    // Sized for the largest channel count, because the real one is known only once prepare has
    // returned.
    std::vector<int16_t> pcm(NUV_TVOX_MAX_CHANNELS * kFrameLength);
    void* channels[NUV_TVOX_MAX_CHANNELS];
    // The channel pointers lie one sample apart, which makes the output interleaved. With a count
    // of 2, channel 0 takes samples 0, 2, 4 and channel 1 takes 1, 3, 5.
    for (size_t channel = 0; channel < std::size(channels); ++channel)
        channels[channel] = &pcm[channel];

    uint32_t slot = 0;
    unsigned frame = 0;
    for (auto _ : state) {
        // With no silent frames the remainder is always 0 and each frame is noise. With 200,
        // frames 0, 201 and 402 are noise and those between are silent.
        test::QmfAudio& input = frame++ % (silent_frames + 1) == 0 ? audio : silence;
        const uint32_t count = nuv_tvox_prepare_cqmf(instance, input.window(slot, kSlotsPerFrame),
                                                     layout, nullptr, nullptr, nullptr, nullptr);
        const tqs_buffer output{count, count, TQS_DATA_INT16, channels};
        nuv_tvox_process(instance, &output, scratch.data());
        // Moves on by one frame and wraps at the end of the audio. It also moves during silent
        // frames, so the next noise frame need not be the one used before.
        slot = (slot + kSlotsPerFrame) % audio.slots();
    }
    bench::report_real_time(state, kFrameLength / 48000.0);
}

// Leaves the instance as it is, for registrations that measure the setup made in postproc() alone.
void defaults(nuv_tvox_state*) {}

void to_5_1_2(nuv_tvox_state* instance)
{
    nuv_tvox_output_mode_set(instance, NUV_TVOX_MODE_5_1_2, 0, nullptr);
}

void ltrt3d_to_5_1_2(nuv_tvox_state* instance)
{
    // The decoder settings come on top of the 5.1.2 output mode, so the difference from to_5_1_2
    // on the same stereo layout is the cost of this decoder.
    to_5_1_2(instance);
    nuv_tvox_ltrt3d_decoder_enable_set(instance, 1);
    nuv_tvox_ltrt3d_decoder_mode_set(instance, 1);
}

// The mode and virtualizer are template arguments because Configure is a plain function pointer,
// which cannot carry values of its own. Each pair becomes a separate function. The virtualizer
// value goes to both the headphone and the speaker setter, so the output mode is what tells the
// registrations apart.
template <uint32_t Mode, int32_t Virtualizer>
void virtualized(nuv_tvox_state* instance)
{
    nuv_tvox_output_mode_set(instance, Mode, 0, nullptr);
    nuv_tvox_headphone_virtualizer_mode_set(instance, Virtualizer);
    nuv_tvox_speaker_virtualizer_mode_set(instance, Virtualizer);
}

void all_harmonics(nuv_tvox_state* instance)
{
    constexpr int32_t kHarmonicGains[] = {-2080, 0, 0, 0};
    nuv_tvox_virtual_bass_mode_set(instance, 3);
    nuv_tvox_virtual_bass_harmgains_set(instance, std::size(kHarmonicGains), kHarmonicGains);
}

void analysed(nuv_tvox_state* instance)
{
    nuv_tvox_mi2dialog_enhancer_steering_enable_set(instance, 1);
}

// Every levelling feature and equalizer that needs no virtualizer.
void levelling(nuv_tvox_state* instance)
{
    // The braces form a list of function pointers of one type. A setter with a different signature
    // would not compile here and needs a call of its own.
    for (const auto enable :
         {nuv_tvox_volume_leveler_enable_set, nuv_tvox_volume_modeler_enable_set,
          nuv_tvox_ieq_enable_set, nuv_tvox_de_enable_set, nuv_tvox_rs_enable_set,
          nuv_tvox_graphic_equalizer_enable_set, nuv_tvox_complex_equalizer_enable_set,
          nuv_tvox_bass_enhancer_enable_set, nuv_tvox_audio_optimizer_enable_set,
          nuv_tvox_bass_mbdrc_enable_set}) {
        enable(instance, 1);
    }
    nuv_tvox_de_amount_set(instance, 8);
    nuv_tvox_de_ducking_set(instance, 8);
    nuv_tvox_rs_amount_set(instance, 8);

    const std::vector<int32_t> block(NUV_TVOX_COMPLEX_EQUALIZER_VALUES, 20000);
    // Two channels share one block of values, and the remaining pointers are null. The exponents
    // are zero for every channel.
    const int32_t* blocks[NUV_TVOX_MAX_CHANNELS] = {block.data(), block.data()};
    const uint32_t exponents[NUV_TVOX_MAX_CHANNELS] = {};
    nuv_tvox_complex_equalizer_tuning_set(instance, exponents, blocks);
}

BENCHMARK_CAPTURE(postproc, 5_1_2_to_stereo, NUV_TVOX_LAYOUT_5_1_2, defaults);
BENCHMARK_CAPTURE(postproc, 5_1_2_content_analysis, NUV_TVOX_LAYOUT_5_1_2, analysed);
BENCHMARK_CAPTURE(postproc, 5_1_2_to_stereo_inline_bass, NUV_TVOX_LAYOUT_5_1_2, all_harmonics, 0,
                  NUV_TVOX_VIRTUAL_BASS_INLINE);
BENCHMARK_CAPTURE(postproc, 5_1_2_to_stereo_fft_bass, NUV_TVOX_LAYOUT_5_1_2, all_harmonics, 0,
                  NUV_TVOX_VIRTUAL_BASS_FFT);
BENCHMARK_CAPTURE(postproc, 5_1_2_to_5_1_2, NUV_TVOX_LAYOUT_5_1_2, to_5_1_2);
BENCHMARK_CAPTURE(postproc, surround_decoder, NUV_TVOX_LAYOUT_2_0, to_5_1_2);
// 1000 silent frames follow each noise frame, so nearly all of the time measured is that of
// decaying tails. The line above is the same setup on steady noise.
BENCHMARK_CAPTURE(postproc, surround_decoder_decaying, NUV_TVOX_LAYOUT_2_0, to_5_1_2, 1000);
BENCHMARK_CAPTURE(postproc, surround_decoder_from_7_1, NUV_TVOX_LAYOUT_7_1, to_5_1_2);
BENCHMARK_CAPTURE(postproc, ltrt3d, NUV_TVOX_LAYOUT_2_0, ltrt3d_to_5_1_2);
BENCHMARK_CAPTURE(postproc, ltrt3d_decaying, NUV_TVOX_LAYOUT_2_0, ltrt3d_to_5_1_2, 1000);
BENCHMARK_CAPTURE(postproc, 5_1_2_basic_headphone, NUV_TVOX_LAYOUT_5_1_2,
                  virtualized<NUV_TVOX_MODE_HEADPHONE_HEIGHT, 1>);
BENCHMARK_CAPTURE(postproc, 5_1_2_advanced_headphone, NUV_TVOX_LAYOUT_5_1_2,
                  virtualized<NUV_TVOX_MODE_HEADPHONE_HEIGHT, 2>);
BENCHMARK_CAPTURE(postproc, 5_1_2_advanced_headphone_decaying, NUV_TVOX_LAYOUT_5_1_2,
                  virtualized<NUV_TVOX_MODE_HEADPHONE_HEIGHT, 2>, 200);
BENCHMARK_CAPTURE(postproc, 5_1_2_basic_speaker, NUV_TVOX_LAYOUT_5_1_2,
                  virtualized<NUV_TVOX_MODE_VIRTUAL_5_1_2, 1>);
BENCHMARK_CAPTURE(postproc, 5_1_2_advanced_speaker, NUV_TVOX_LAYOUT_5_1_2,
                  virtualized<NUV_TVOX_MODE_VIRTUAL_5_1_2, 2>);
BENCHMARK_CAPTURE(postproc, 5_1_2_to_stereo_levelled, NUV_TVOX_LAYOUT_5_1_2, levelling);

}  // namespace
