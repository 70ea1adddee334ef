/*
 * Plays short stretches of each stock stream from random offsets and holds the output format
 * against that of a play from the stream's beginning. The device properties are set before the
 * library and the first codec exist. Every start gets a codec of its own, so no decoder state
 * carries over, and the tallies of its works are folded into one line per stream.
 */
#include "tools/soak/tune_in.h"

#include <cutils/properties.h>
#include <deccfg/device_properties.h>

#include <algorithm>
#include <cstdio>
#include <span>

#include "tests/support/signals.h"
#include "tests/support/stream/stock_streams.h"
#include "tools/host/client/codec.h"

namespace soak {
namespace {

constexpr double kStreamSeconds = 4;
// Enough for a few slices after the first sound frame.
constexpr size_t kPlayedBytes = 40'000;
constexpr size_t kWorkBytes = 3'000;

struct Outcome {
    int failedWorks = 0;
    int otherFormats = 0;  // works whose output had another rate or channel count
    bool played = false;
    host::AudioFormat firstOther;
};

Outcome play(const host::CodecLibrary& library, std::span<const uint8_t> bytes,
             host::AudioFormat expected)
{
    host::Codec codec(library);
    Outcome outcome;
    // A component that does not start counts as one failed work and, as nothing was played, as a
    // silent start too.
    if (codec.component().start() != C2_OK) {
        ++outcome.failedWorks;
        return outcome;
    }
    // The 40,000 bytes go in as 13 works of 3,000 and a last one of 1,000; the minimum keeps that
    // one within the span.
    for (; !bytes.empty(); bytes = bytes.subspan(std::min(kWorkBytes, bytes.size()))) {
        codec.queue(bytes.first(std::min(kWorkBytes, bytes.size())), 0);
        const host::FinishedWork work = codec.collect();
        if (work.result != C2_OK) ++outcome.failedWorks;
        // A work without output is no failure by itself; only a start whose works all stay empty
        // counts as silent.
        if (work.pcm().empty()) continue;
        outcome.played = true;
        if (work.format == expected) continue;
        if (outcome.otherFormats++ == 0) outcome.firstOther = work.format;
    }
    return outcome;
}

}  // namespace

bool tuneIn(int starts, uint64_t seed)
{
    property_set(platform::kDeviceProperty, "hdmi");
    property_set(platform::kHdmiChannelsProperty, "8");
    const host::CodecLibrary library;
    // One generator serves all streams in turn, so repeating a run's offsets takes the same seed,
    // number of starts and stock streams.
    test::Random random(seed);
    bool isSound = true;
    for (const std::string_view kind : test::stock_stream_kinds()) {
        const test::Bytes stream = test::stock_stream(kind, kStreamSeconds);
        const std::span<const uint8_t> whole(stream);
        const host::AudioFormat expected = [&] {
            host::Codec clean(library);
            clean.component().start();
            clean.queue(whole.first(kPlayedBytes), 0);
            return clean.collect().format;
        }();
        int failedWorks = 0, otherFormats = 0, silent = 0;
        for (int start = 0; start < starts; ++start) {
            // The range stops kPlayedBytes short of the end so that every start has its full
            // length to play; the stream must be at least that long, or the unsigned difference
            // wraps.
            const auto offset = static_cast<size_t>(
                random.between(0, static_cast<int>(stream.size() - kPlayedBytes)));
            const Outcome outcome = play(library, whole.subspan(offset, kPlayedBytes), expected);
            failedWorks += outcome.failedWorks;
            silent += outcome.played ? 0 : 1;
            // Counts starts here, not works: a start with five works in another format adds 1. The
            // first three such starts of a stream are printed.
            otherFormats += outcome.otherFormats != 0;
            if (outcome.otherFormats != 0 && otherFormats <= 3) {
                std::printf("  %.*s from byte %zu: %u channels at %u Hz\n",
                            static_cast<int>(kind.size()), kind.data(), offset,
                            outcome.firstOther.channelCount, outcome.firstOther.sampleRate);
            }
        }
        std::printf(
            "%.*s (%u channels at %u Hz): %d starts, %d failed works, %d with another "
            "format, %d without output\n",
            static_cast<int>(kind.size()), kind.data(), expected.channelCount, expected.sampleRate,
            starts, failedWorks, otherFormats, silent);
        isSound &= failedWorks == 0 && otherFormats == 0 && silent == 0;
    }
    return isSound;
}

}  // namespace soak
