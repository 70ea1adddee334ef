// The decoding core: CRC check, front end and one back end, on whole streams.
#include <benchmark/benchmark.h>

#include "bench/real_time.h"
#include "common/denormal_guard.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"

namespace {

// Runs the front end and a back end directly on the frames of a stream, without the client around
// them. decode() does the work for both families: decoder_core hands it stock streams,
// decoder_core_all_tools a stream written here with the coding tools switched on. In each frame
// the front end parses first and leaves its results in objects that the output was built on, and
// the bed then runs from those.
constexpr int kFrames = 125;
// 125 * 1536 = 192000 samples, which is exactly 4 s at 48 kHz.
constexpr double kSeconds = kFrames * 1536 / 48000.0;

void decode(benchmark::State& state, const test::Bytes& stream, int output_acmod, bool decorrelates)
{
    // Splitting the stream and turning bytes into 16-bit words happens here, ahead of the timed
    // loop, so the figures hold decoding alone.
    std::vector<std::vector<uint16_t>> frames;
    for (const test::Bytes& frame : test::split_into_frames(stream)) {
        frames.push_back(test::to_words(frame));
    }
    test::CoreFrontEnd front;
    test::CoreOutput output(front, output_acmod, output_acmod == omc::kAcmod3_2);
    // The decorrelator is switched in two places, the controls and the bed's own object, and both
    // get the same value.
    output.controls().decorrelator_mode = decorrelates;
    output.bed->decorrelator->is_enabled = decorrelates;

    // Held across the whole loop, so that denormal numbers in decaying filter state are flushed
    // and do not slow some frames down.
    const zep::DenormalGuard guard;
    for (auto _ : state) {
        for (const std::vector<uint16_t>& words : frames) {
            front.run_on_words(words);
            // The bed's input mode comes from the frame just parsed, so this line belongs after
            // run_on_words and before the bed runs.
            output.bed->acmod = front.frame.bsi.acmod;
            zep_omc_int_BED_run(*output.bed);
            // Returning leaves the function, not just the inner loop, so a failed run reports no
            // real-time figure.
            if (front.fed->missing_blocks > 0) return state.SkipWithError("a frame failed");
        }
    }
    bench::report_real_time(state, kSeconds);
}

void decoder_core(benchmark::State& state, const char* kind, int output_acmod)
{
    decode(state, test::stock_stream(kind, kSeconds), output_acmod, false);
}

// A low bit rate, at which an encoder would use every tool.
void decoder_core_all_tools(benchmark::State& state, bool decorrelates)
{
    test::StreamWriter writer(
        {.acmod = omc::kAcmod3_2,
         .lfe = true,
         .kbps = 256,
         .tools = {.dither = true,
                   .coupling = test::Coupling{},
                   .extension = test::SpectralExtension{.spxbegf = 7, .spxblnd = 16},
                   .aht = test::AdaptiveTransform{}}});
    // Six channels for 5.1 with the low-frequency channel, and as many samples as kSeconds stands
    // for, since decode() reports against that constant and does not measure the stream.
    const test::Frames frames = writer.write_all(test::programme_channels(6, kFrames * 1536));
    decode(state, joined(frames), omc::kAcmod3_2, decorrelates);
}

BENCHMARK_CAPTURE(decoder_core, ac3_5_1, "ac3-5.1", omc::kAcmod3_2);
BENCHMARK_CAPTURE(decoder_core, eac3_5_1, "eac3-5.1", omc::kAcmod3_2);
BENCHMARK_CAPTURE(decoder_core, eac3_5_1_to_stereo, "eac3-5.1", omc::kAcmod2_0);
BENCHMARK_CAPTURE(decoder_core, eac3_2_0, "eac3-2.0", omc::kAcmod2_0);
BENCHMARK_CAPTURE(decoder_core_all_tools, plain, false);
BENCHMARK_CAPTURE(decoder_core_all_tools, decorrelated, true);

}  // namespace
