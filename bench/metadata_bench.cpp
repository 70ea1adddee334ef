// Extracting and verifying the container of a 640 kbit/s frame, beside decoding that frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/real_time.h"
#include "decoder/metadata/extract/extractor.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"

namespace {

// Compares two costs on the same 5.1 frame, which lasts 32 ms: getting the metadata container out
// of it, and decoding its audio. Both benchmarks build the frame with signed_frame(). extract()
// parses it once and then repeats just the extraction on the parsed result, while decode() repeats
// the parsing and the bed together.
constexpr double kFrameSeconds = 1536.0 / 48000;

// 5.1, with payloads of the size that object audio has.
std::vector<uint16_t> signed_frame()
{
    test::StreamWriter writer({.acmod = 7, .lfe = true, .kbps = 640});
    writer.config.emdf =
        test::EmdfContainer{{{.id = omc::kPayloadIdJoc, .bytes = test::Bytes(300, 0x5A)},
                             {.id = omc::kPayloadIdOamd, .bytes = test::Bytes(80, 0xA5)}}};
    // Two frames of audio are written and the last one is kept, so the frame measured is not the
    // first of its stream.
    return test::to_words(writer.write_all(test::programme_channels(6, 2 * 1536)).back().bytes);
}

void extract(benchmark::State& state)
{
    const std::vector<uint16_t> words = signed_frame();
    test::CoreFrontEnd front;
    // The extractor reads what the front end leaves in fed and frame, so the frame has to be
    // parsed first. It is done once, outside the timing.
    front.run_on_words(words);

    uint64_t size = 0;
    // Memory is set up in a fixed order: ask for the size, allocate that much, then give it to
    // init together with the scratch. Both blocks stay with this function and have to outlive the
    // extractor's use.
    omc::zep_omc_int_pymd_query_mem(size);
    const test::GuardedMemory memory(size);
    const test::GuardedMemory scratch(omc::kPymdDynamicBytes);
    const auto extractor = std::make_unique<omc::pymd_ctx>();
    omc::zep_omc_int_pymd_init(*extractor, memory.data(), 1184, scratch.data());
    for (auto _ : state) {
        if (omc::zep_omc_int_pymd_process(*front.fed, front.frame, *extractor, {}) !=
            omc::PymdStatus::ready) {
            state.SkipWithError("the container was not verified");
            break;
        }
    }
    bench::report_real_time(state, kFrameSeconds);
}
BENCHMARK(extract)->Name("metadata/extract");

void decode(benchmark::State& state)
{
    const std::vector<uint16_t> words = signed_frame();
    test::CoreFrontEnd front;
    test::CoreOutput output(front);
    // Can be set once, ahead of the loop, because the same 3/2 frame is decoded every time.
    output.bed->acmod = omc::kAcmod3_2;
    for (auto _ : state) {
        front.run_on_words(words);
        omc::zep_omc_int_BED_run(*output.bed, nullptr);
    }
    bench::report_real_time(state, kFrameSeconds);
}
BENCHMARK(decode)->Name("metadata/decode_same_frame");

}  // namespace
