// The decoder client on whole streams. Compare with decoder_core and object_decoder, whose modules
// it drives.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/real_time.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/stream/stock_streams.h"
#include "zepdec/client.h"

namespace {

// Decodes a complete stock stream through the client's C-style interface in each iteration and
// reports the time against the length of that stream. One ZepdecConfig carries the settings, the
// buffers and the read position, so the calling loop and zepdec_process share it throughout.
// Opening comes before the timed loop and closing after it, and the context in between lives on
// from one pass over the stream to the next.
constexpr double kSeconds = 4;
// Stands in the place of a channel count. client() compares against it to set jocMode, and 0 then
// also goes into maxOutputChans.
constexpr int kObjectMode = 0;

void client(benchmark::State& state, const char* kind, int max_channels)
{
    const test::Bytes stream = test::stock_stream(kind, kSeconds);
    const test::LogCapture quiet;
    // Room for 8 channels of 1536 samples, and 8 is the largest channel count registered below.
    // The config holds just a raw pointer to it, so it has to outlive the decoding.
    std::vector<int16_t> pcm(8 * 1536);
    ZepdecConfig config{};
    config.jocMode = max_channels == kObjectMode;
    config.maxOutputChans = max_channels;
    config.reconfigure = 1;
    config.outputBuffer = pcm.data();
    ZepdecContext* context = zepdec_open(&config);

    for (auto _ : state) {
        const auto size = static_cast<int32_t>(stream.size());
        // The loop sets this field back to 0 and otherwise just reads it: moving it forward is the
        // work of zepdec_process. It counts from the start of the stream. With 10000 bytes and
        // 2560 used, the next call gets a pointer to byte 2560 and a length of 7440.
        for (config.inputBufferUsedLength = 0; config.inputBufferUsedLength < size;) {
            config.inputBuffer = &stream[config.inputBufferUsedLength];
            config.inputBufferLength = size - config.inputBufferUsedLength;
            if (zepdec_process(&config, context) == ZEPDEC_INVALID_BLOCK_COUNT) {
                state.SkipWithError("a time slice was not decoded");
            }
        }
    }
    zepdec_close(&config, context);
    bench::report_real_time(state, kSeconds);
}

BENCHMARK_CAPTURE(client, object_mode_objects, "objects", kObjectMode);
BENCHMARK_CAPTURE(client, object_mode_5_1, "eac3-5.1", kObjectMode);
BENCHMARK_CAPTURE(client, object_mode_2_0, "eac3-2.0", kObjectMode);
BENCHMARK_CAPTURE(client, channel_mode_7_1, "eac3-7.1", 8);
BENCHMARK_CAPTURE(client, channel_mode_5_1, "eac3-5.1", 6);
BENCHMARK_CAPTURE(client, channel_mode_2_0, "eac3-2.0", 2);

}  // namespace
