// Frames that lie but pass their CRC. The sanitizer builds are what gives this test its teeth.
#include <gtest/gtest.h>

#include "tests/support/measure.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

Frames seed_frames()
{
    // The three sets of tools spread the optional syntax over the seeds, so that flipped bits land
    // in as many different parsers as possible.
    const CodingTools classic{.short_blocks = {0, 1, 6},
                              .dither = true,
                              .rematrixed_bands = kAll,
                              .coupling = Coupling{.blocks = 0b111011},
                              .deltas = {{5, 4, 2}}};
    const CodingTools advanced{.dither = true,
                               .coupling = Coupling{},
                               .extension = SpectralExtension{.spxblnd = 5, .spxattencod = 9},
                               .aht = AdaptiveTransform{},
                               .transients = {Transient{300, 40}, Transient{500, 255}}};
    const CodingTools enhanced{.coupling = Coupling{.begin = 0, .enhanced = true},
                               .snroffststr = 2};
    const StreamConfig configs[]{
        {.syntax = Syntax::ac3, .kbps = 96, .tools = classic, .auxiliary_data = {1, 2}},
        {.syntax = Syntax::ac3, .acmod = 7, .lfe = true, .kbps = 256, .tools = classic},
        {.kbps = 64, .tools = advanced},
        {.acmod = 7, .lfe = true, .kbps = 192, .tools = advanced},
        {.acmod = 6, .kbps = 256, .blocks = 2, .tools = enhanced, .skip_fields = {Bytes{3, 4}}},
        {.acmod = 0, .kbps = 384, .blocks = 1, .metadata = {.mixing = MixingData{.dmixscl = 2}}},
    };
    Frames frames;
    for (const StreamConfig& config : configs) {
        frames.push_back(
            StreamWriter(config).write(programme_channels(config.channels(), 1536), 0));
    }
    return frames;
}

// Announces a smaller size and drops what no longer belongs to the frame.
void shorten(Bytes& frame, Random& random)
{
    // The top five bits of byte 5 are the bsid in both syntaxes, and values up to 8 mean AC-3.
    const bool is_ac3 = frame[5] >> 3 <= 8;
    if (is_ac3) {
        // The byte holds the rate code above the size code. Using all of it as an index into the
        // first row of the table relies on a rate code of 0.
        frame[4] = static_cast<uint8_t>(random.between(0, frame[4]));
    } else {
        // The size field has 11 bits, three of them in this byte. With those cleared, byte 3 alone
        // is the number of words less one, so 3 stands for a frame of 8 bytes.
        frame[2] &= 0xF8;
        frame[3] = static_cast<uint8_t>(
            random.between(3, static_cast<int>(std::min<size_t>(frame.size() / 2, 256)) - 1));
    }
    frame.resize(2 * (is_ac3 ? omc::zep_omc_int_gbl_frmsizetab[0][frame[4]] : frame[3] + 1));
}

Bytes damaged(Bytes frame, Random& random)
{
    if (random.between(0, 7) == 0) shorten(frame, random);
    // Most of the syntax is at the start, and the auxiliary data's at the end.
    const auto bits = static_cast<int>(8 * frame.size());
    for (int flips = random.between(1, 4); flips > 0; --flips) {
        // The reach is drawn as a power of two, from 128 to 16384 bits, so early bits are hit far
        // more often than late ones.
        const int reach = std::min(bits, 128 << random.between(0, 7));
        // Neither choice touches the 16 bits of the sync word: even the shortest E-AC-3 frame has
        // 64 bits, so counting back 32 stops at bit 32.
        const int bit = random.between(0, 9) == 0 ? bits - random.between(1, 32)
                                                  : random.between(16, reach - 1);
        frame[bit / 8] ^= static_cast<uint8_t>(0x80 >> bit % 8);
    }
    // Without new CRCs the frames would be turned away before the damaged syntax is parsed.
    renew_crcs(frame);
    return frame;
}

TEST(DamagedFrames, GiveBoundedAudioAndLeaveTheDecoderUsable)
{
    constexpr int kRounds = 4000;
    const Frames seeds = seed_frames();
    CoreFrontEnd front;
    CoreFrontEnd skipping;
    CoreOutput full(front);
    // Both outputs hang on one front end, so each round sends the same decoded blocks through the
    // default path and through a stereo one with heavy compression, band limiting and
    // decorrelation.
    CoreOutput stereo(front, omc::kAcmod2_0, false);
    stereo.controls().drc.mode = omc::kDrcHeavy;
    stereo.controls().limits_band = true;
    stereo.controls().decorrelator_mode = 1;
    stereo.bed->decorrelator->is_enabled = true;

    Random random(3);
    int decoded = 0;
    for (int round = 0; round < kRounds; ++round) {
        front.run(damaged(seeds[round % seeds.size()].bytes, random));
        decoded += front.fed->decoded_blocks > 0;
        // The reserved SNR strategy sends no offsets, so such a frame depends on the one before.
        const bool is_reserved = front.frame.bsi.is_eac3() && front.fed->audfrm.snroffststr == 3;
        if (const int blocks = front.fed->decoded_blocks; blocks > 0 && !is_reserved) {
            // The quick pass over the same frame has to arrive at the same start of the auxiliary
            // data as the full decode, which shows that both count the bits of every block alike.
            ASSERT_EQ(zep_omc_int_fed_pymquickaccess(blocks, front.frame, *skipping.fed), 0);
            ASSERT_EQ(skipping.fed->audfrm.aux_span.first, front.fed->audfrm.aux_span.first)
                << "round " << round;
        }
        for (CoreOutput* output : {&full, &stereo}) {
            output->run();
            for (Signal& channel : output->pcm) {
                ASSERT_LE(peak(channel), 1) << "round " << round;
                // Clearing leaves only the new round's audio to check, and makes sure that the
                // clean stream below starts with empty signals.
                channel.clear();
            }
        }
    }
    // If nearly all frames failed, or nearly none, the damage would exercise only one side of the
    // parser.
    EXPECT_GT(decoded, kRounds / 10);
    EXPECT_LT(decoded, kRounds * 9 / 10);

    const Frames clean = StreamWriter({}).write_all(programme_channels(2, 2 * 1536));
    const Signal& left = full.play(clean)[omc::kSlotL];
    // Only the first block may still show the overlap left by the last damaged frame.
    EXPECT_LT(error_db(after(left, kBlockLength), after(ideal_decode(clean)[0], kBlockLength)),
              -70);
}

}  // namespace
}  // namespace test
