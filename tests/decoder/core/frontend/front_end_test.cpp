// The front end's checks of the block syntax, and what it carries from frame to frame.
#include "decoder/core/frontend/front_end.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "decoder/core/frame/result_codes.h"
#include "tests/decoder/core/bit_text.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"

namespace test {
namespace {

using namespace omc;

// The first exponent is sent whole in four bits. Then 62 = 2 * 25 + 2 * 5 + 2 packs three
// differentials of zero, so every later exponent equals the first. Three groups take 4 + 3 * 7 =
// 25 bits.
std::string flat_exponents(int groups, int exponent = 4)
{
    return field(exponent, 4) + repeated(field(62, 7), groups);
}

// A set flag, a nine-bit byte count and then that many zero bytes: 40 bytes take 1 + 9 + 320 = 330
// bits.
std::string skip_field(int bytes)
{
    return "1" + field(bytes, 9) + repeated("00000000", bytes);
}

// An AC-3 block of 2/0 with LFE that reuses everything. The SNR offsets are 0, so it has no
// mantissas.
struct Block {
    // Each member is the text of one syntax group, with spaces only between fields. This one has
    // two block switch flags, two dither flags and the dynamic range flag.
    std::string flags = "00 00 0";
    std::string coupling = "0";
    // One flag for each coupled channel. A block that turns coupling off must leave this empty,
    // since the syntax then has no such flags.
    std::string coordinates = "0 0";
    std::string rematrixing = "0";
    // Two bits each for coupling, left and right, and one for the LFE. Without coupling the first
    // pair goes, and each channel with new exponents adds a six-bit bandwidth code.
    std::string strategies = "00 00 00 0";
    std::string exponents{};
    std::string allocation = "0";
    std::string offsets = "0";
    std::string leaks = "0";
    std::string deltas = "0";
    std::string skip = "0";

    std::string text() const
    {
        // The order is that of the AC-3 block syntax, and a group out of place would shift every
        // field after it. With the defaults a block takes 21 bits.
        return flags + coupling + coordinates + rematrixing + strategies + exponents + allocation +
               offsets + leaks + deltas + skip;
    }
};

// For each channel a flag, the two-bit master coordinate, and the exponent and mantissa of the
// single band.
const std::string kCoordinates = repeated("1 00 0001 1000", 2);
// Own exponents of a coupled channel stop at bin 37. Strategy 11 shares an exponent among four
// bins, so a group covers twelve and (37 - 1 + 9) / 12 = 3 groups are needed. The two bits after
// each set are the gain range.
const std::string kOwnExponents = repeated(flat_exponents(3) + "00", 2);

// Both channels are coupled in one band from bin 37 to bin 73.
struct Ac3Frame {
    std::string mode = "010 00 1 11111 0 0 0";
    // Block 0 has to send everything, as there is nothing to reuse yet. It ends at bit 272. The 40
    // skipped bytes in block 4 make the last block start at bit 685 of 1024, within the final 3/8
    // of the frame; without them the result is -0x1004, as a row below shows.
    std::array<Block, 6> blocks{
        {{.coupling = "1 1 11 0 0000 0000 11",
          .coordinates = kCoordinates,
          .rematrixing = "1 00",
          .strategies = "11 11 11 1",
          .exponents = flat_exponents(3) + kOwnExponents + flat_exponents(2),
          .allocation = "1 10 01 01 10 111",
          .offsets = "1 000000" + repeated("0000 100", 4),
          .leaks = "1 000 000"},
         {},
         {},
         {},
         {.skip = skip_field(40)}}};

    Bytes bytes() const
    {
        // The 24 zero bits cover the first checksum, the sample rate code and the frame size code.
        // Size code 0 at 48 kHz means 64 words, which must agree with the length given to
        // frame_from_bits.
        std::string text = kSyncBits + field(0, 24) + "01000 000" + mode + "1 1 0 0 0";
        for (const Block& block : blocks) text += block.text();
        return frame_from_bits(text, 64);
    }
};

// Block 1 couples up to bin 85.
void widen_coupling(Ac3Frame& frame)
{
    // End code 1 gives 3 + 1 = 4 sub-bands of 12 bins, so 37 + 48 = 85, and three merge flags keep
    // them one band. The coupling exponents are still reused, which is the fault 0x1004 unless the
    // caller sends new ones.
    frame.blocks[1].coupling = "1 1 11 0 0000 0001 111";
    // A new coupling strategy needs new coordinates; with the strategy alone the result is 0x100C.
    frame.blocks[1].coordinates = kCoordinates;
}

TEST(BlockSyntax, Ac3FaultsHaveTheirCodes)
{
    using F = Ac3Frame;
    // A positive code is a fault that loses the frame, while a negative one is reported for a
    // frame that still decodes. Each function edits a fresh copy of the sound frame.
    const std::pair<int, std::function<void(F&)>> rows[]{
        {0, [](F&) {}},
        {0x1001, [](F& f) { f.blocks[0].coupling = "0"; }},
        {0x1002,
         [](F& f) {
             // Mode 0 is two independent mono channels, so the header repeats the dialogue level
             // and its three flags for the second.
             f.mode = "000 1" + repeated("11111 0 0 0", 2);
             // The second mono channel has a dynamic range flag of its own. Without this bit the
             // coupling fields would be read one bit early.
             f.blocks[0].flags += "0";
         }},
        {0x1003, [](F& f) { f.blocks[0].rematrixing = "0"; }},
        {0x1004, [](F& f) { f.blocks[0].strategies = "00 11 11 1"; }},
        {0x1004, widen_coupling},
        {0x1005, [](F& f) { f.blocks[0].strategies = "11 11 00 1"; }},
        {0x1005,
         [](F& f) {
             // Coupling now begins at bin 49, so the channels' own range grows from 37 to 49 while
             // they reuse exponents that stop at 37. Assigning a whole Block puts the members not
             // named here back to their defaults.
             f.blocks[1] = {.coupling = "1 1 11 0 0001 0000 1",
                            .coordinates = kCoordinates,
                            .strategies = "11 00 00 0"};
         }},
        {0x1006, [](F& f) { f.blocks[0].strategies = "11 11 11 0"; }},
        {0x1007,
         [](F& f) {
             // The bandwidth code 61 is one above the highest allowed: the range would end at 73 +
             // 3 * 61 = 256, where code 60 gives 253. Only the left channel's code is written, as
             // the fault is found there.
             f.blocks[1] = {.coupling = "1 0", .coordinates = "", .strategies = "01 01 0 111101"};
         }},
        {0x1008, [](F& f) { f.blocks[0].allocation = "0"; }},
        {0x1009, [](F& f) { f.blocks[0].offsets = "0"; }},
        {0x100A, [](F& f) { f.blocks[0].leaks = "0"; }},
        {0x100B, [](F& f) { f.blocks[0].deltas = "1 10 10 00"; }},
        {0x100C, [](F& f) { f.blocks[0].coordinates = "0"; }},
        {0x100C, [](F& f) { f.blocks[1].coupling = "1 1 11 0 0000 0001 111"; }},
        {0x100D, [](F& f) { f.blocks[0].coupling = "1 1 11 0 0101 0001"; }},
        {0x100E, [](F& f) { f.blocks[0].coupling = "1 1 01"; }},
        {0x0802, [](F& f) { f.blocks[1].deltas = "1 01 10 10 000 10010 0010 000"; }},
        {0x1011, [](F& f) { f.blocks[5].skip = "1" + field(511, 9); }},
        {-0x1001,
         [](F& f) {
             // With coupling off, the block has no coordinates, no coupling strategy bits and no
             // leak flag. The channels go on reusing exponents from their coupled blocks, which is
             // reported but tolerated.
             f.blocks[5] = {
                 .coupling = "1 0", .coordinates = "", .strategies = "00 00 0", .leaks = ""};
         }},
        {-0x1003, [](F& f) { f.blocks[1].coupling = "1 1 11 0 0000 0000 10"; }},
        {-0x1004, [](F& f) { f.blocks[4].skip = "0"; }},
        {-0x1004,
         [](F& f) {
             // The skip field takes 410 bits, so block 1 ends at bit 702, beyond the 640 bits (5/8
             // of the frame) that AC-3 allows for the first two blocks. The frame is longer than
             // the sound one, so its length alone does not prevent the code.
             f.blocks[1].skip = skip_field(50);
             f.blocks[4].skip = "0";
         }},
    };
    // One front end takes all the rows, so a fault that left something behind would also show in
    // the rows after it.
    CoreFrontEnd front;
    for (const auto& row : rows) {
        SCOPED_TRACE(&row - rows);
        Ac3Frame frame;
        row.second(frame);
        front.run(frame.bytes());
        EXPECT_EQ(front.fed->decode_result, row.first);
        // A fault costs all six blocks, even when it lies in block 5 as with 0x1011.
        EXPECT_EQ(front.fed->missing_blocks, row.first > 0 ? 6 : 0);
        // Walking over the blocks again must find the same faults, but it returns 0 for the codes
        // that are only reported.
        EXPECT_EQ(zep_omc_int_fed_pymquickaccess(6, front.frame, *front.fed),
                  std::max(row.first, 0));
    }
}

// A coupled channel takes its bins above the coupling begin from the coupling channel, so its end
// has to move when that range does, even in blocks where it sends no exponents.
TEST(BlockSyntax, CoupledAc3ChannelsFollowTheCouplingRangeWhileTheyReuseExponents)
{
    Ac3Frame frame;
    widen_coupling(frame);
    frame.blocks[1].flags = "00 10 0";
    frame.blocks[1].strategies = "11 00 00 0";
    // Only the coupling channel renews its exponents: (85 - 37) / 12 = 4 groups.
    frame.blocks[1].exponents = flat_exponents(4);
    CoreFrontEnd front;
    front.run(frame.bytes());
    ASSERT_EQ(front.fed->decode_result, kOk);
    // Blocks 2 to 5 reuse everything, so the end set in block 1 has to last to the end of the
    // frame.
    EXPECT_EQ(front.fed->blocks[5].channels[0].bins.end, 85);
    // Only the left channel asks for dither.
    EXPECT_NE(front.fed->chbufs[1][0].mantissas[84], 0);
    EXPECT_EQ(front.fed->chbufs[1][1].mantissas[84], 0);
}

TEST(BlockSyntax, Eac3FaultsHaveTheirCodes)
{
    // Two blocks of 2/0 without optional elements and without mantissas.
    const auto start = [](const std::string& coupling_and_strategies,
                          const char* blkstrtinfo = "0") {
        // The header ends with a set convsync and no additional information. Ten zero bits then
        // turn off the optional tools of the frame, and the ten after the strategies are the SNR
        // offsets. A set blkstrtinfo flag must be followed by 4 + 6 = 10 bits, for one further
        // block in a frame of 64 words.
        return kSyncBits + field(63, 16) + "00 01 010 0 10000 11111 0 0 0 1 0" + field(0, 10) +
               coupling_and_strategies + "0" + field(0, 10) + blkstrtinfo;
    };
    // The first block: an extension from bin 49 with its sub-bands merged into one band,
    // coordinates for both channels, three rematrixing flags, and exponents up to the extension,
    // (49 - 1 + 9) / 12 = 4 groups.
    const std::string extension = "0 1 11 00 000 000 1 11" + repeated("00000 00 0000 00", 2) +
                                  "000" + repeated(flat_exponents(4) + "00", 2) + "0";
    const std::string extended = start("0 0 11 11 00 00") + extension;
    // Begin and end codes 0 span seven bands. Each channel has 7 * 5 = 35 amplitude bits, the
    // second also 7 * (6 + 3) = 63 bits of angle and chaos and one transient flag. The text stops
    // after the first block, so the rows can append a second one.
    const std::string enhanced = start("1 1 1 11 11 11 00 00 00") + "0 0 1 0000 0000 0 0" +
                                 std::string(35 + 35 + 63 + 1, '0') + flat_exponents(5) +
                                 repeated(flat_exponents(1) + "00", 2) + "0 000 000";
    // Sub-bands 8 and 9, which the second block merges while it reuses the parameters.
    const std::string merging_enhanced =
        start("1 1 1 11 11 11 00 00 00") + "0 0 1 0110 0011 1 0 0" +
        std::string(10 + 10 + 18 + 1, '1') + "0000" + flat_exponents(2) +
        repeated(flat_exponents(7) + "00", 2) + "0 000 000" + "0 0 1 0110 0011 1 1";
    // The two rows with 0x1901 copy from a start that is not below the extension, or begin it at
    // its end. Those with 0x100F change its range or bands in the second block without new
    // coordinates, and 0x1010 does the same for enhanced coupling.
    const std::pair<int, std::string> rows[]{
        {0, extended},
        {0, start("0 0 11 11 00 00", "1 1111111111") + extension},
        {0x1901, start("0 0 11 11 00 00") + "0 1 11 10 000 000"},
        {0x1901, start("0 0 11 11 00 00") + "0 1 11 00 011 000"},
        {0x100F, extended + "0 1 1 11 00 000 001 0"},
        {0x100F, extended + "0 1 1 11 00 000 000 1 10"},
        {0, enhanced + "0 0 1 0000 0000 0"},
        {-0x1002, merging_enhanced},
        {0x1010, enhanced + "0 0 1 0000 0001 0"},
        {0x100D, enhanced + "0 0 1 0111 0001 0"},
    };
    CoreFrontEnd front;
    for (const auto& row : rows) {
        front.run(frame_from_bits(row.second, 64));
        EXPECT_EQ(front.fed->decode_result, row.first) << &row - rows;
    }
}

// The bandwidth, exponents and gain range that a channel sent last must hold until it sends new
// ones, whatever the other channel does in between.
TEST(BlockSyntax, EachChannelFollowsItsOwnExponentStrategy)
{
    // Left renews its exponents in block 3 and right in block 1, by frame-level codes or block by
    // block. Only the right channel's last set is D15.
    const std::string header = kSyncBits + field(63, 16) + "00 11 010 0 10000 11111 0 0 0 0";
    // The ten tool flags, then coupling off in the first block and no new coupling strategy in the
    // other five.
    const std::string no_tools = field(0, 10) + "0 00000";
    const auto exponents = [](int groups, int exponent, int gainrng) {
        return flat_exponents(groups, exponent) + field(gainrng, 2);
    };
    const std::string reuse = "0 0 0 0";
    // Bandwidth codes 0, 4 and 2 end at 73 + 3 * code: 73, 85 and 79. The group count depends on
    // the strategy too: up to bin 73 it is 12 groups at two bins per exponent, but 24 at one.
    const std::string blocks = "0 0 0000 000000 000100" + exponents(12, 3, 1) + exponents(7, 5, 2) +
                               "0" + "0 0 0 000000" + exponents(24, 7, 3) + "0" + reuse +
                               "0 0 0 000010" + exponents(13, 9, 0) + "0" + reuse + reuse;
    const std::array<int, 3> end_exponent_gainrng[6][2]{
        {{73, 3, 1}, {85, 5, 2}}, {{73, 3, 1}, {73, 7, 3}}, {{73, 3, 1}, {73, 7, 3}},
        {{79, 9, 0}, {73, 7, 3}}, {{79, 9, 0}, {73, 7, 3}}, {{79, 9, 0}, {73, 7, 3}}};

    // Frame codes 4 and 16 stand for the same strategies as the 24 bits of the second form: left
    // new in blocks 0 and 3, right in 0 and 1. Both must give the same table.
    for (const std::string& strategies : {"0 0" + no_tools + field(4, 5) + field(16, 5),
                                          "1 0" + no_tools + "1011 0001 0000 1000 0000 0000"}) {
        const std::string text = header + strategies + field(0, 10) + field(0, 10) + "0" + blocks;
        CoreFrontEnd front;
        front.run(frame_from_bits(text, 64));
        const fed_ctx& fed = *front.fed;
        ASSERT_EQ(fed.decode_result, kOk);
        // There are no mantissas, so the audio must end exactly where the text does. A field read
        // with a wrong length would show here.
        EXPECT_EQ(fed.audfrm.aux_span.first, parse_bits(text).size());
        for (int block = 0; block < 6; ++block) {
            for (int ch = 0; ch < 2; ++ch) {
                const fed_chblk& channel = fed.blocks[block].channels[ch];
                const int last_exponent = fed.chbufs[block][ch].exponents[channel.bins.end - 1];
                EXPECT_EQ((std::array{channel.bins.end, last_exponent, channel.gain.gainrng}),
                          end_exponent_gainrng[block][ch])
                    << "block " << block << " channel " << ch;
            }
        }
    }
}

Frame one_frame(const StreamConfig& config)
{
    return StreamWriter(config).write(programme_channels(config.channels(), 1536), 0);
}

TEST(FrontEnd, FillsItsRecordsInTurnAndAccountsForLostBlocks)
{
    const auto frames_of = [](int blocks) {
        return StreamWriter({.kbps = 384, .blocks = blocks}).write_all(programme_channels(2, 1536));
    };
    const Frames two = frames_of(2);
    const Frames three = frames_of(3);
    Bytes bad_end = one_frame({.syntax = Syntax::ac3}).bytes;
    // This breaks only the checksum at the end of the frame. The first checksum of AC-3 covers the
    // first 5/8 and still holds, so two blocks survive.
    bad_end.back() ^= 1;
    Bytes bad_crc = three[0].bytes;
    bad_crc.back() ^= 1;
    const struct {
        Bytes bytes;
        // A frame goes after the last decoded block if its blocks fit into the six records, else
        // to record 0; convsync also goes back to 0. A lost frame counts as many missing blocks as
        // the last good one had: none at first, 2 for the damaged frame of three blocks, and 6
        // after the AC-3 frame.
        std::array<int, 4> start_decoded_missing_state;
    } steps[]{
        {{}, {0, 0, 0, kFrameLost}},
        {two[0].bytes, {0, 2, 0, kFrameGood}},
        {bad_crc, {2, 0, 2, kFrameLost}},
        {two[1].bytes, {2, 2, 0, kFrameGood}},
        {three[1].bytes, {0, 3, 0, kFrameGood}},  // it would not fit from record 4 on
        {two[1].bytes, {3, 2, 0, kFrameGood}},
        {two[1].bytes, {0, 2, 0, kFrameGood}},
        {two[0].bytes, {0, 2, 0, kFrameGood}},  // convsync
        {bad_end, {0, 2, 4, kFramePartlyDamaged}},
        {{}, {0, 0, 6, kFrameLost}},
    };
    CoreFrontEnd front;
    const fed_ctx& fed = *front.fed;
    for (const auto& step : steps) {
        front.run(step.bytes);
        EXPECT_EQ((std::array<int, 4>{fed.start_block, fed.decoded_blocks, fed.missing_blocks,
                                      fed.frame_state}),
                  step.start_decoded_missing_state)
            << &step - steps;
    }
}

// Mantissas scaled by their exponents, up to each channel's end. Exponents or mantissas that
// differ without changing the value do not count as a difference.
std::vector<double> coefficients_of(const fed_ctx& fed)
{
    std::vector<double> values;
    for (int block = fed.start_block; block < fed.start_block + fed.decoded_blocks; ++block) {
        for (int ch = 0; ch < fed.bsi->nchans; ++ch) {
            const fed_chbuf& buffer = fed.chbufs[block][ch];
            for (int bin = 0; bin < fed.blocks[block].channels[ch].bins.end; ++bin) {
                values.push_back(std::ldexp(buffer.mantissas[bin], -buffer.exponents[bin]));
            }
        }
    }
    return values;
}

// With convsync, an E-AC-3 frame reseeds even the noise.
TEST(FrontEnd, DecodesAFrameTheSameAfterAnyOther)
{
    const std::vector<DeltaSegment> deltas{{3, 5, 1}};
    const StreamConfig configs[]{
        {.syntax = Syntax::ac3,
         .acmod = 7,
         .lfe = true,
         .kbps = 448,
         .tools = {.coupling = Coupling{.merged_subbands = 0x1F0, .deltas = deltas},
                   .fgaincod = {1, 1, 1, 1, 1, 1},
                   .deltas = deltas}},
        {.acmod = 6, .lfe = true, .kbps = 256, .tools = {.dither = true, .coupling = Coupling{}}},
        {.kbps = 96,
         .tools = {.dither = true,
                   .rematrixed_bands = kAll,
                   .extension = SpectralExtension{.spxblnd = 4, .spxattencod = 3},
                   .aht = AdaptiveTransform{}}},
        {.acmod = 3,
         .kbps = 256,
         .blocks = 3,
         .tools = {.short_blocks = {kAll}, .coupling = Coupling{.begin = 1, .enhanced = true}}},
        {.syntax = Syntax::ac3},
        {.acmod = 1, .lfe = true},
    };
    Frames frames;
    for (const StreamConfig& config : configs) frames.push_back(one_frame(config));
    for (const Frame& frame : frames) {
        CoreFrontEnd fresh;
        fresh.run(frame.bytes);
        // Two frames without blocks would compare equal, so this keeps the comparison from passing
        // on nothing.
        ASSERT_GT(fresh.fed->decoded_blocks, 0);
        CoreFrontEnd used;
        for (const Frame& before : frames) {
            used.run(before.bytes);
            // Overwriting the dynamic memory between two frames shows that nothing the next frame
            // needs is kept there.
            used.dynamic_memory.fill(0x7F);
            used.run(frame.bytes);
            // The values must be identical, not just close, for every pair of frames, including a
            // frame after itself.
            EXPECT_TRUE(coefficients_of(*used.fed) == coefficients_of(*fresh.fed))
                << &frame - frames.data() << " after " << &before - frames.data();
        }
    }
}

TEST(FrontEnd, SeedsItsNoiseAtOpenAndFromTheBitsBeforeTheAuxiliaryData)
{
    CoreFrontEnd front;
    const auto& states = front.fed->frmstate.dither_states;
    // The generator stays within 16 bits: next(1) = (1 - 17547) & 0xFFFF = 47990. The largest
    // product, 17547 * 65535, still fits an int.
    const auto next = [](int seed) { return (1 - 17547 * seed) & 0xFFFF; };
    // At open the sequence runs through the states in the order 1, 31, 2, whereas a frame seeds
    // them in index order, as the loop below expects.
    EXPECT_EQ(states[1], next(1));
    EXPECT_EQ(states[31], next(states[1]));
    EXPECT_EQ(states[2], next(states[31]));

    Bytes frame = one_frame({.tools = {.snr_offset = 100}, .auxiliary_data = {7}}).bytes;
    // From the end back: 32 bits for the auxiliary length, its flag, a reserved bit and the
    // checksum, 8 for the auxiliary byte, and 16 for the seed itself.
    patch(frame, 8 * frame.size() - 32 - 8 - 16, Bytes{0x12, 0x34});
    front.run(frame);
    int seed = 0x1234;
    for (const int state : states) {
        EXPECT_EQ(state, seed);
        seed = next(seed);
    }
}

}  // namespace
}  // namespace test
