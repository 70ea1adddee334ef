/*
 * Computes what replacing the noise ahead of a transient should do to a decoded channel and holds
 * the decoder's output against it. Each row signals transients in chosen frames of a 2/1 stream.
 * The reference starts as a plain decode, and only entries marked as accepted are applied to it,
 * so a wrongly accepted or refused transient shows up as a difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/measure.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

constexpr int kFrameLength = 1536;

// The divisor makes hann(i) and hann(255 - i) add up to exactly 1, as their angles add up to a
// right angle.
double hann(int index)
{
    return std::pow(std::sin(std::numbers::pi * (index + 1) / 514), 2);
}

struct Signalled {
    int frame;
    Transient transient;
    bool is_accepted = true;
};

void replace_prenoise(const Signal& plain, const Signalled& entry, Signal& out)
{
    // For frame 1, transprocloc 400 and transproclen 30 this gives location 3392, start 2786 and
    // delay 546. The copied audio then runs from 2240 to 2845 and reaches into the replaced
    // stretch, which is why it is read from the plain signal and not from the output.
    const int location = entry.frame * kFrameLength + 256 + 4 * entry.transient.transprocloc;
    const int start = location / 256 * 256 - 512 - entry.transient.transproclen;
    const int delay = 512 + location % 256 - entry.transient.transproclen;
    for (int i = start; i < location; ++i) {
        const int done = i - start;
        const int left = location - i;
        // The stretch is at least 512 samples long, so the fade over the first 256 never meets the
        // one over the last 128.
        const double clean = done < 256 ? hann(done) : left <= 128 ? hann(2 * left - 2) : 1;
        const double noisy = done < 256 ? hann(255 - done) : left <= 128 ? hann(256 - 2 * left) : 0;
        out[i] = static_cast<float>(clean * plain[i - delay] + noisy * plain[i]);
    }
}

TEST(Prenoise, IsReplacedByEarlierAudioAheadOfAcceptedTransients)
{
    // Locations from 256 to 639 are accepted, and two must lie at least 1536 samples apart. In the
    // last row the first replacement starts 512 samples into frame 2, so it is still waiting when
    // that frame's entry is read. With 500 it starts right at the frame's beginning.
    const std::pair<const char*, std::vector<Signalled>> rows[]{
        {"earliest, without length", {{1, {256, 0}}}},
        {"longest look back", {{1, {319, 0}}}},
        {"latest, in the next frame", {{1, {639, 255}}}},
        {"out of range", {{1, {255, 10}, false}, {2, {640, 10}, false}}},
        {"a frame apart", {{1, {400, 30}}, {2, {400, 99}}}},
        {"too close", {{1, {400, 30}}, {2, {399, 30}, false}}},
        {"taken up late in its frame", {{1, {500, 0}}, {2, {500, 255}}}},
        {"not read while one is pending", {{1, {600, 0}}, {2, {600, 255}, false}}},
    };
    const Channels source = programme_channels(3, 4 * kFrameLength);
    for (const auto& [name, entries] : rows) {
        SCOPED_TRACE(name);
        // The surround of 2/1 is channel 2 but slot 3.
        StreamWriter writer({.acmod = omc::kAcmod2_1, .kbps = 256});
        Frames frames;
        for (int frame = 0; frame < 4; ++frame) {
            // The writer keeps its configuration between frames, so an old transient would
            // otherwise be sent again.
            writer.config.tools.transients = {};
            for (const Signalled& entry : entries) {
                if (entry.frame == frame) writer.config.tools.transients[2] = entry.transient;
            }
            frames.push_back(writer.write(source, frame * kFrameLength));
        }
        CoreFrontEnd front;
        CoreOutput output(front, omc::kAcmod2_1, false);
        output.play(frames);

        const Channels plain = ideal_decode(frames);
        Signal expected = plain[2];
        for (const Signalled& entry : entries) {
            if (entry.is_accepted) replace_prenoise(plain[2], entry, expected);
        }
        EXPECT_LT(max_difference(output.pcm[omc::kSlotLs], expected), 2e-5);
        EXPECT_LT(max_difference(output.pcm[omc::kSlotR], plain[1]), 2e-5);
    }
}

}  // namespace
}  // namespace test
