// The gain from every input to every output, measured on decoded streams.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/measure.h"
#include "tests/support/stream/core_decoder.h"

namespace test {
namespace {

using namespace omc;

// The two values are 2^-0.5 and 2^-0.75, so two equal but unrelated inputs at k3dB carry the power
// of one at full level.
constexpr double k3dB = 0.70710678;
constexpr double k4p5dB = 0.59460356;
// These are 10^(-1.2/20) and 10^(-6.2/20). In the matrixed mix a surround enters the output on its
// own side with the larger gain and the opposite output with the smaller one.
constexpr double kNear = 0.8709636;
constexpr double kFar = 0.48977882;

// By coded channel of the input.
using Gains = std::vector<double>;

// A row of gains that is shorter than the list of inputs stands for zeros in the rest, so an input
// that leaks into an output fails the test. An empty row demands silence.
struct Case {
    const char* name;
    StreamConfig stream;
    bed_outcfg output;
    std::vector<Gains> gains;  // for each channel of the output, in coded order
    // Compared with what the downmix setup returns. It does not follow from the gains alone: the
    // row with heavy compression expects true although its only gain is 1, while the default mono
    // to stereo row expects false.
    bool could_overload = true;
    int drc_mode = kDrcLine;
};

StreamConfig stream(Syntax syntax, int acmod, Metadata metadata = {})
{
    // All modes but dual mono carry an LFE as the last coded channel. Most rows give no gain for
    // it and so demand that it stays out of the mix.
    return {.syntax = syntax, .acmod = acmod, .lfe = acmod > 0, .kbps = 448, .metadata = metadata};
}

bed_outcfg layout(int acmod, int stereo_request = kStereoAutomatic, int dual_mono = kDualMonoBoth)
{
    return {acmod, false, zep_omc_int_gbl_chanary[acmod], dual_mono, stereo_request};
}

std::vector<Case> cases()
{
    using enum Syntax;
    // The surrounds enter the left output negated and the right one as they are, which is how this
    // mix differs from Lo/Ro even at equal levels.
    const std::vector<Gains> lt_rt{{1, k3dB, 0, -k3dB, -k3dB}, {0, k3dB, 1, k3dB, k3dB}};
    const std::vector<Gains> lo_ro{{1, k3dB, 0, k3dB, 0}, {0, k3dB, 1, 0, k3dB}};
    // The surround gains scale with the transmitted level. In the row without a centre, level code
    // 3 multiplies them by 1.1892, which gives 0.5824 for kFar, while kNear would become 1.0358
    // and is held at 1.
    const std::vector<Gains> matrixed{{1, k3dB, 0, -kNear, -kFar}, {0, k3dB, 1, kFar, kNear}};
    // These codes lower the centre to k4p5dB and the surrounds to 0.5 in Lo/Ro. A single surround
    // is also shared between both sides, hence k3dB / 2, or 0.3536. The first row expects Lt/Rt to
    // ignore the codes.
    const Metadata quiet{.cmixlev = 1, .surmixlev = 1};
    // With bsmod 7 the surround channels are no longer sent to surround outputs: even the 3/2
    // layout expects them in left and right at 0.5, with the last two outputs silent.
    const Metadata karaoke{.bsmod = 7, .cmixlev = 2, .surmixlev = 1};
    // The level code gives 0.5 in mono. In stereo each side gets a further k4p5dB, about 0.2973,
    // and under heavy compression the LFE is left out.
    const Metadata with_lfe{.lfemixlevcod = 16};
    // An automatic request follows dmixmod: 1 gives Lt/Rt, 2 Lo/Ro and 3 the matrixed mix. An
    // explicit request wins over it, and an Lt/Rt request on E-AC-3 gives the matrixed mix even
    // where the stream prefers 1.
    const auto preferring = [](int dmixmod) { return Metadata{.downmix = DownmixLevels{dmixmod}}; };
    // Without the split a single surround goes to the first surround output at full gain and the
    // second stays silent. With it, both get k3dB, as in the row above that one.
    bed_outcfg unsplit = layout(6);
    unsplit.splits_mono_surround = false;
    // Where the centre is louder than the main channels the whole row is scaled: 1, 1.414 and 0.5
    // all halve to 0.5, 0.7071 and 0.25.
    return {
        {"Lt/Rt", stream(ac3, 7, quiet), layout(2, kStereoRequestLtRt), lt_rt},
        {"Lo/Ro", stream(ac3, 7), layout(2, kStereoRequestLoRo), lo_ro},
        {"mode 0 is Lt/Rt", stream(ac3, 7, preferring(2)), layout(0, kStereoRequestLoRo), lt_rt},
        {"automatic AC-3", stream(ac3, 7), layout(2), lt_rt},
        {"automatic E-AC-3", stream(eac3, 7), layout(2), matrixed},
        {"Lt/Rt of E-AC-3", stream(eac3, 7, preferring(1)), layout(2, kStereoRequestLtRt),
         matrixed},
        {"prefers Lt/Rt", stream(eac3, 7, preferring(1)), layout(2), lt_rt},
        {"prefers Lo/Ro", stream(ac3, 7, preferring(2)), layout(2), lo_ro},
        {"prefers matrix", stream(ac3, 7, preferring(3)), layout(2), matrixed},
        {"Lo/Ro levels",
         stream(ac3, 5, quiet),
         layout(2, kStereoRequestLoRo),
         {{1, k4p5dB, 0, k3dB / 2}, {0, k4p5dB, 1, k3dB / 2}}},
        {"a loud centre scales the mix",
         stream(eac3, 7, {.downmix = DownmixLevels{1, 0, 6}}),
         layout(2),
         {{0.5, k3dB, 0, -0.25, -0.25}, {0, k3dB, 0.5, 0.25, 0.25}}},
        {"but not without a centre",
         stream(ac3, 6, {.downmix = DownmixLevels{3, 0, 3}}),
         layout(2),
         {{1, 0, -1, -0.58244842}, {0, 1, 0.58244842, 1}}},
        {"mono", stream(ac3, 7), layout(1), {{0.5, k3dB / 2, 0.5, k3dB / 2, k3dB / 2}}},
        {"stereo to mono", stream(ac3, 2), layout(1), {{0.5, 0.5}}, false},
        {"mono to stereo", stream(ac3, 1), layout(2), {{k3dB}, {k3dB}}, false},
        {"LFE into stereo",
         stream(eac3, 2, with_lfe),
         layout(2),
         {{1, 0, k4p5dB / 2}, {0, 1, k4p5dB / 2}}},
        {"LFE into mono", stream(eac3, 1, with_lfe), layout(1), {{1, 0.5}}},
        {"no LFE with heavy compression",
         stream(eac3, 1, with_lfe),
         layout(1),
         {{1}},
         true,
         kDrcHeavy},
        {"3/2 to 3/0",
         stream(ac3, 7, quiet),
         layout(3),
         {{1, 0, 0, 0.5}, {0, 1}, {0, 0, 1, 0, 0.5}}},
        {"3/2 to 2/1",
         stream(ac3, 7, quiet),
         layout(4),
         {{1, k4p5dB}, {0, k4p5dB, 1}, {0, 0, 0, 0.5, 0.5}}},
        {"2/1 to 3/2",
         stream(ac3, 4),
         bed_outcfg{},
         {{1}, {}, {0, 1}, {0, 0, k3dB}, {0, 0, k3dB}, {0, 0, 0, 1}},
         false},
        {"2/1 unsplit", stream(ac3, 4), unsplit, {{1}, {0, 1}, {0, 0, 1}, {}}, false},
        {"karaoke 3/2",
         stream(ac3, 7, karaoke),
         layout(7),
         {{1, 0, 0, 0.5}, {0, 1}, {0, 0, 1, 0, 0.5}, {}, {}}},
        {"karaoke stereo",
         stream(ac3, 7, karaoke),
         layout(2),
         {{1, 0.5, 0, -0.5}, {0, 0.5, 1, 0, 0.5}}},
        {"karaoke mono",
         stream(ac3, 7, karaoke),
         layout(1),
         {{k3dB, k3dB, k3dB, k3dB / 2, k3dB / 2}}},
        {"dual mono, first", stream(ac3, 0), layout(2, 0, kDualMonoFirst), {{k3dB}, {k3dB}}, false},
        {"dual mono, second",
         stream(ac3, 0),
         layout(3, 0, kDualMonoSecond),
         {{}, {0, 1}, {}},
         false},
        {"dual mono, mixed",
         stream(ac3, 0),
         layout(2, 0, kDualMonoMixed),
         {{0.5, 0.5}, {0.5, 0.5}},
         false},
        {"dual mono to mono", stream(ac3, 0), layout(1), {{0.5, 0.5}}, false},
    };
}

Frames tones(const StreamConfig& config)
{
    Channels pcm;
    for (int channel = 0; channel < config.channels(); ++channel) {
        // Each channel gets a frequency of its own, 700, 1600, 2500 and so on, so a wrong gain or
        // swapped input cannot be hidden by another channel. The low amplitude keeps the sums far
        // from clipping.
        pcm.push_back(
            tone(1536, channel == config.full_channels() ? 80 : 700 + 900 * channel, 0.1));
    }
    return StreamWriter(config).write_all(pcm);
}

TEST(Downmix, MixesWithTheGainsOfEachMode)
{
    for (const Case& row : cases()) {
        SCOPED_TRACE(row.name);
        const Frames frames = tones(row.stream);
        CoreFrontEnd front;
        CoreOutput output(front);
        output.controls().output = row.output;
        // Switching compression off keeps its gains out of the measurement, but the mode still
        // counts, since it decides whether the LFE is mixed.
        output.controls().drc = {.mode = row.drc_mode, .is_off = true};
        output.play(frames);

        const Channels inputs = ideal_decode(frames);
        for (size_t channel = 0; channel < row.gains.size(); ++channel) {
            Signal expected(inputs[0].size());
            for (size_t input = 0; input < row.gains[channel].size(); ++input) {
                expected = mixed(expected, scaled(inputs[input], row.gains[channel][input]));
            }
            // The decoder's output is indexed by slot and the table of gains by coded channel, so
            // the layout's table has to translate.
            const Signal& actual = output.pcm[zep_omc_int_gbl_chantab[row.output.acmod][channel]];
            EXPECT_LT(max_difference(after(actual, kBlockBins), after(expected, kBlockBins)), 1e-5)
                << "output " << channel;
        }
        dmxd_ctx downmix;
        const bed_ctrl& used = output.bed->active;
        // The setup is called with the configuration that the back end really took up, not with
        // the one requested, and with the header left in the front end by the last frame.
        EXPECT_EQ(zep_omc_int_dmxd_setup(front.frame.bsi, row.stream.acmod, used.output,
                                         row.drc_mode, downmix),
                  row.could_overload);
    }
}

TEST(Downmix, FadesToANewMatrixOverOneBlockButEntersDirectModeAtOnce)
{
    // The same frame three times makes the tones jump at the joins, which does no harm because the
    // reference is decoded from the same three frames.
    const Frames frames(3, tones(stream(Syntax::ac3, 7))[0]);
    const Channels inputs = ideal_decode(frames);
    CoreFrontEnd front;
    CoreOutput output(front);
    output.play({frames[0]});
    output.controls().output = layout(kAcmod2_2);
    output.play({frames[1]});
    output.controls().output = {};
    output.play({frames[2]});

    Signal expected = inputs[0];
    for (int i = 0; i < 1536; ++i) {
        // The centre enters the left output with the square of the window's rise, so at sample 127
        // of the second frame it has reached about half of k3dB. The third frame adds nothing to
        // the expectation, not even a tail of the fade.
        const double share = i < kBlockBins ? std::pow(transform_window(i), 2) : 1;
        expected[1536 + i] += static_cast<float>(share * k3dB * inputs[1][1536 + i]);
    }
    EXPECT_LT(max_difference(output.pcm[kSlotL], expected), 1e-5);
}

}  // namespace
}  // namespace test
