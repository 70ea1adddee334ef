// E-AC-3 through the front end and the re-encoder, and the AC-3 frames through a second front end.
#include "decoder/core/encoder/re_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "decoder/core/encoder/exponent_encoder.h"
#include "decoder/core/encoder/frame_packer.h"
#include "decoder/core/encoder/frame_syntax.h"
#include "decoder/core/frame/crc.h"
#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/tools/bit_allocation.h"
#include "decoder/core/frontend/tools/exponents.h"
#include "tests/decoder/core/bit_text.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"
#include "tests/support/stream/tool_cases.h"

namespace test {
namespace {

using namespace omc;

// A coarse offset of 9 and a fine one of 5, joined as 16 times coarse plus fine.
constexpr int kSnrOffset = 16 * 9 + 5;

using Edit = std::function<void(StreamConfig&, int frame)>;

// The frames of one set, of which the first carries the conversion aids.
Frames write_set(StreamConfig config, const Edit& edit = {})
{
    // The aids are filled in only where the caller gave none. An edit runs later and can still
    // take them away again, which is how the tests get sets without them.
    if (!config.convexpstr) config.convexpstr = 0;
    if (config.convsnroffst == decltype(config.convsnroffst){}) config.convsnroffst[0] = kSnrOffset;
    const Channels pcm = programme_channels(6, 1536);
    StreamWriter writer(config);
    Frames frames;
    for (int frame = 0; frame < 6 / config.blocks; ++frame) {
        // Starting again from the common configuration keeps an edit for one frame from leaking
        // into the next.
        writer.config = config;
        if (edit) edit(writer.config, frame);
        // Counted after the edit, which may have changed the channel mode.
        const Channels used(pcm.begin(), pcm.begin() + writer.config.channels());
        frames.push_back(writer.write(used, frame * config.frame_length()));
        config.convexpstr.reset();
        config.convsnroffst = {};
    }
    return frames;
}

// The front end decodes E-AC-3 into the context that the re-encoder was opened on, and the
// receiver decodes the AC-3 that comes out. The status of each run is appended to one string, so a
// test can compare its whole history at once.
class ReEncoder : public testing::Test {
protected:
    ReEncoder()
    {
        zep_omc_int_BEE_open(bee, *front.fed, "bee", work.data());
        bee.enable = true;
    }

    // Every run gets a new output buffer.
    int run(const Bytes& frame)
    {
        // The filler is not zero, so words that the re-encoder fails to write are noticed.
        output = std::vector<uint16_t>(kMaxAc3FrameWords, 0xDEAD);
        bee.output = output;
        front.run(frame);
        const int result = zep_omc_int_BEE_run(bee);
        // Leaves the output empty after a run that completes no frame.
        output.resize(bee.frame_words);
        statuses += std::to_string(bee.status);
        return result;
    }

    // Returns the last result.
    int run(const Frames& frames)
    {
        int result = kOk;
        for (const Frame& frame : frames) result = run(frame.bytes);
        return result;
    }

    // Expects the set to be complete with the last of the frames given. The returned context
    // belongs to the receiver and is overwritten by the next conversion.
    const fed_ctx& convert(const Frames& frames)
    {
        EXPECT_EQ(run(frames), kOk);
        EXPECT_EQ(bee.ready, kSetConverted);
        receiver.run_on_words(output);
        EXPECT_EQ(receiver.frame.status, kCrcGood);
        EXPECT_EQ(receiver.fed->decode_result, kOk);
        return *receiver.fed;
    }

    CoreFrontEnd front;
    CoreFrontEnd receiver;
    GuardedMemory work{kBeeDynamicBytes};
    bee_ctx bee;
    std::vector<uint16_t> output;
    std::string statuses;
};

// The receiver's baps follow from its records, given the exponents that it has not overwritten.
void expect_within_a_step(const fed_ctx& fed, const Spectra& source)
{
    // Indexed by bap. The quantisers with 3, 5, 7, 11 and 15 levels have steps of 2 divided by
    // their levels. From 6 on the step follows from the word length: 5 bits give 2^-4 and the 16
    // bits of bap 15 give 2^-15.
    const double steps[]{0,      2.0 / 3, 2.0 / 5, 2.0 / 7, 2.0 / 11, 2.0 / 15, 0x1p-4,  0x1p-5,
                         0x1p-6, 0x1p-7,  0x1p-8,  0x1p-9,  0x1p-10,  0x1p-11,  0x1p-13, 0x1p-15};
    int compared = 0;
    for (int block = 0; block < 6; ++block) {
        for (int ch = 0; ch < fed.bsi->nchans; ++ch) {
            fed_chblk channel = fed.blocks[block].channels[ch];
            std::array<int16_t, kBlockBins> exponents;
            BitAllocation allocation;
            // The bit allocation is run again from the received parameters, because the check
            // needs to know how finely each mantissa was quantised.
            zep_omc_int_expd_unp(channel.bins, channel.exm.packed_exponents, exponents.data());
            zep_omc_int_btad_process(channel.bins, fed.bsi->fscod, zep_omc_int_bta_pvtab,
                                     exponents.data(), channel.exm.bai, allocation);
            for (int bin = 0; bin < channel.bins.end; ++bin) {
                // No mantissa is sent for a bap of 0, so there is nothing to compare.
                if (allocation.baps[bin] == 0) continue;
                // A mantissa is the coefficient shifted up by its exponent: 0.01 with an exponent
                // of 6 is sent as 0.64.
                ASSERT_NEAR(fed.chbufs[block][ch].mantissas[bin],
                            std::ldexp(source[block][ch][bin], exponents[bin]),
                            steps[allocation.baps[bin]] + 0x1p-12)
                    << "block " << block << " channel " << ch << " bin " << bin;
                ++compared;
            }
            // Above the coded bandwidth the source has to be zero, or the conversion would have
            // cut something off.
            for (int bin = channel.bins.end; bin < kBlockBins; ++bin) {
                ASSERT_EQ(source[block][ch][bin], 0);
            }
        }
    }
    // Keeps the test from passing because hardly any bin had bits.
    EXPECT_GT(compared, 400 * fed.bsi->nfchans);
}

TEST_F(ReEncoder, KeepsEveryCoefficientWithinAQuantiserStep)
{
    using enum test::ExponentStrategy;
    // The first number is the size of the AC-3 frame in words. It is that of 640 kbps whatever the
    // input's rate: 1280 words at 48 kHz, 1393 at 44.1 kHz and 1920 at 32 kHz.
    const std::pair<int, StreamConfig> rows[]{
        {1280, {.acmod = 7, .lfe = true, .kbps = 1024, .blocks = 1, .tools = {.exponents = {d45}}}},
        {1280,
         {.kbps = 256,
          .blocks = 2,
          .tools = {.short_blocks = {0, 2},
                    .rematrixed_bands = kAll,
                    .coupling = Coupling{2, 11, kAll, kAll, true},
                    .allocation = {0, 3, 2, 3, 4}},
          .convexpstr = 31,
          .convsnroffst = {330}}},
        {1393,
         {.acmod = 0,
          .kbps = 256,
          .sample_rate = 44100,
          .blocks = 3,
          .tools = {.chbwcod = 31, .deltas = {{3, 9, 1}}},
          .convexpstr = 11,
          .convsnroffst = {280}}},
        {1920,
         {.acmod = 5,
          .lfe = true,
          .kbps = 320,
          .sample_rate = 32000,
          .tools = {.chbwcod = 20,
                    .extension = SpectralExtension{.channels = 0b0101},
                    .aht = AdaptiveTransform{}},
          .convexpstr = 20,
          .convsnroffst = {{{}, 200, {}, 300}}}},
        {1280, {.acmod = 1, .kbps = 640, .tools = {.chbwcod = 30}, .convsnroffst = {1023}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(&row - rows);
        const StreamConfig& config = row.second;
        const Frames frames = write_set(config);
        const fed_ctx& fed = convert(frames);
        EXPECT_EQ(bee.frame_words, row.first);
        ASSERT_EQ(fed.decoded_blocks, 6);
        EXPECT_EQ(fed.bsi->bsid, 6);
        // Block 1 of channel 1 is what the second row switches to short. The remainder falls back
        // to channel 0 for mono.
        EXPECT_EQ(fed.blocks[1].channels[1 % fed.bsi->nchans].blksw,
                  config.tools.short_blocks[1] != 0);
        EXPECT_EQ(fed.blocks[5].bai.dbpbcod, config.tools.allocation.dbpbcod);
        EXPECT_EQ(fed.blocks[5].channels[0].exm.expstr,
                  zep_omc_int_afm_expstrtab[config.convexpstr.value_or(0)][5]);
        Spectra source;
        for (const Frame& frame : frames) {
            // Joins the spectra of all frames of a set into the six blocks that the one AC-3 frame
            // carries.
            source.insert(source.end(), frame.decoded.begin(), frame.decoded.end());
        }
        expect_within_a_step(fed, source);
    }
    // Only the very first frame reports 2, a start found without a set before it. After that each
    // set follows a finished one and all frames report 1.
    EXPECT_EQ(statuses,
              "211111"
              "111"
              "11"
              "1"
              "1");
}

TEST_F(ReEncoder, SpreadsSnrOffsetsAndSpareBitsOverTheBlocks)
{
    const fed_ctx& fed = convert(write_set({.convsnroffst = {{{}, 200, {}, 300}}}));
    for (int block = 0; block < 6; ++block) {
        const fed_blk& blk = fed.blocks[block];
        // Offsets were sent for blocks 1 and 3 only. The first also serves block 0 and each holds
        // until the next, so blocks 0 to 2 get 200, which is 16 * 12 + 8, and the rest get 300.
        EXPECT_EQ(16 * blk.bai.csnroffst + blk.channels[1].exm.bai.fsnroffst,
                  block < 3 ? 200 : 300);
        // An offset is sent only where it changes, which leaves it to blocks 0 and 3.
        EXPECT_EQ(blk.bai.snroffste, block % 3 == 0);
        EXPECT_TRUE(blk.skiple);
    }
    // A copy, so that reading does not move the cursor in the receiver's block.
    bs_cursor skipped = fed.blocks[0].skip_cursor;
    EXPECT_EQ(skipped.read(8), 0);
    EXPECT_EQ(skipped.read(16), 0xBB23);
    // The last 18 bits hold the auxiliary data flag, the reserved CRC bit and the CRC. Fewer than
    // 8 bits may be left over before them, as the spare room goes into skip bytes.
    EXPECT_GT(fed.audfrm.aux_span.first, 16 * 1280 - 18 - 8);
}

TEST_F(ReEncoder, MergesTheMetadataOfASet)
{
    const auto vary = [](StreamConfig& config, int frame) {
        Metadata& metadata = config.metadata;
        metadata.dialnorm[0] = std::array{20, 27, 24}[frame];
        metadata.bsmod = 2;
        metadata.production = ProductionInfo{10 + frame, frame == 1 ? 2 : 1};
        if (frame == 0) metadata.compr[0] = 0xFE;
        if (frame == 1) metadata.dynrng[0] = {0x10, 0xE9};
        metadata.downmix = frame == 2 ? DownmixLevels{2, 1, 3, 7, 5} : DownmixLevels{2, 3, 6, 2, 4};
        // The second frame's auxiliary data do not fit any more.
        config.auxiliary_data =
            Bytes(std::array{500, 456, 3}[frame], std::array<uint8_t, 3>{0xA5, 1, 0x3C}[frame]);
    };
    const fed_ctx& fed =
        convert(write_set({.acmod = 7, .kbps = 1024, .blocks = 2, .convsnroffst = {100}}, vary));
    const bsi_info& bsi = *fed.bsi;
    // The highest dialnorm of the three frames wins, here that of the second.
    EXPECT_EQ(bsi.program[0].dialnorm, 27);
    EXPECT_EQ(bsi.program[0].compr, -6 * 256);
    // The second value of frame 1 belongs to block 3 of the set, as every frame has two blocks.
    // Its byte 0xE9 is -23 when signed.
    EXPECT_EQ(fed.blocks[3].drc[0].dynrng, -23 * 128);
    // The mixing level is the highest one, 12, but the room type is dropped to 0 because the
    // frames disagree on it.
    EXPECT_EQ((std::array{bsi.bsmod, bsi.mixlevel[0], bsi.roomtyp[0]}), (std::array{2, 12, 0}));
    // Each of the four downmix levels is the highest code that any frame sent: 3 and 6 come from
    // the first two frames, 7 and 5 from the last.
    EXPECT_EQ((std::array{bsi.dmixmod, bsi.ltrtcmixlev, bsi.ltrtsurmixlev, bsi.lorocmixlev,
                          bsi.lorosurmixlev, bsi.cmixlev, bsi.surmixlev}),
              (std::array{2, 3, 6, 7, 5, 2, 1}));
    // The 500 bytes of the first frame are followed directly by the 3 of the last, so leaving out
    // one frame's data does not stop the collecting.
    ASSERT_EQ(fed.aux.auxdatal, 8 * 503);
    bs_cursor aux = fed.aux.data;
    for (int byte = 0; byte < 503; ++byte) ASSERT_EQ(aux.read(8), byte < 500 ? 0xA5 : 0x3C);
    int header_bits = 0;
    EXPECT_EQ(zep_omc_int_bct_cntzefrmbsibits(bsi, header_bits), kOk);
    // The size counted in advance must be the place where the receiver stopped reading the header.
    EXPECT_EQ(header_bits, receiver.frame.cursor.position);

    // Nothing of that stays for the next set.
    convert(write_set({.acmod = 7, .kbps = 448}));
    // The references still point into the receiver, so they now show the second set.
    EXPECT_EQ(bsi.program[0].compr, -256);
    EXPECT_FALSE(bsi.xbsi1e || bsi.xbsi2e || bsi.audprodie[0] || fed.aux.auxdatae);
}

TEST_F(ReEncoder, CarriesTheSurroundModeOverWhereAllFramesAgree)
{
    for (const int second_mode : {2, 1}) {
        Frames frames = write_set({.acmod = 6, .kbps = 384, .blocks = 3, .metadata = {.bsmod = 2}});
        for (Frame& frame : frames) {
            // infomdate, bsmod, copyrightb and origbs, then dsurexmod.
            const int dsurexmod = &frame == &frames[0] ? 2 : second_mode;
            // Decoded here only to learn where the informational metadata start in this frame. The
            // conversion below runs the receiver again.
            receiver.run(frame.bytes);
            patch(frame.bytes, receiver.frame.bsi.spans[1].first,
                  Bytes{static_cast<uint8_t>(0b1'010'1'1'00 | dsurexmod)});
        }
        const bsi_info& bsi = *convert(frames).bsi;
        // One frame with another mode is enough to leave the field out altogether.
        EXPECT_EQ(bsi.xbsi2e, second_mode == 2);
        EXPECT_EQ(bsi.dsurexmod, second_mode == 2 ? 2 : 0);
    }
}

TEST_F(ReEncoder, FindsTheStartOfEachSet)
{
    const Frames set = write_set({.kbps = 256, .blocks = 2});
    const Frame ac3 = write_set({.syntax = Syntax::ac3})[0];
    // Frames before a first one are ignored with 0. The start gives 2, its successors 1, and a new
    // start in the middle of a set gives 3 and begins afresh.
    EXPECT_EQ(run({set[1], ac3, set[0], set[1], set[0], set[1], set[2]}), kOk);
    EXPECT_EQ(bee.frame_words, 1280);
    // After a finished set a frame that is no start gives 4, and the one after it 0. An AC-3 frame
    // in the middle of a set also gives 4.
    run({set[1], set[2], set[0], ac3, set[0]});
    EXPECT_EQ(statuses,
              "0021311"
              "40242");

    // Switching the re-encoder off for one frame drops the set already begun, so the last frame
    // finds nothing to continue.
    bee.enable = false;
    run({set[1]});
    bee.enable = true;
    run({set[2]});
    EXPECT_EQ(bee.status, kSetIdle);
    EXPECT_EQ(bee.frame_words, 0);
}

TEST_F(ReEncoder, AbandonsSetsThatCannotBeConverted)
{
    // The first code stands for a dependent stream, the second for frames that do not fit together
    // and the third for missing conversion aids. The edit that sets convexpstr does so in every
    // frame, although only the first of a set may carry it.
    const std::pair<int, Edit> rows[]{
        {0x1401, [](StreamConfig& c, int) { c.type = test::StreamType::dependent; }},
        {0x1402, [](StreamConfig& c, int frame) { c.acmod = 2 + frame; }},
        {0x1402, [](StreamConfig& c, int frame) { c.blocks = frame == 0 ? 3 : 2; }},
        {0x1402, [](StreamConfig& c, int frame) { c.metadata.bsmod = 1 + frame; }},
        {0x1402, [](StreamConfig& c, int) { c.convexpstr = 1; }},
        {0x1403, [](StreamConfig& c, int) { c.convexpstr.reset(); }},
        {0x1403, [](StreamConfig& c, int) { c.convsnroffst = {}; }},
    };
    // Even with error frames requested, an abandoned set gives no output. That option concerns
    // sets that fail, as in the next test.
    bee.error_frame = true;
    for (const auto& row : rows) {
        EXPECT_EQ(run(write_set({.kbps = 256, .blocks = 3}, row.second)), row.first) << &row - rows;
        EXPECT_EQ(bee.status, kSetAbandoned);
        EXPECT_EQ(bee.ready, kSetIncomplete);
        EXPECT_EQ(bee.frame_words, 0);
    }
}

TEST_F(ReEncoder, SendsAnErrorFrameForAFailedSetOnRequest)
{
    Frames damaged = write_set({.kbps = 256, .blocks = 2});
    // The changed last byte breaks the CRC of the second frame. The run itself still returns kOk
    // and only ready tells of the failure.
    damaged[1].bytes.back() ^= 1;
    const auto with_offset = [](int offset) {
        return write_set({.acmod = 7, .kbps = 448, .convsnroffst = {offset}});
    };
    // With the two offsets the set itself is intact, but its mantissas are quantised too finely to
    // fit the frame, and the result says so unless an error frame is asked for.
    const std::pair<int, Frames> rows[]{
        {kOk, damaged}, {0x2A01, with_offset(1023)}, {0x1601, with_offset(16 * 15)}};
    for (const auto& [result, frames] : rows) {
        bee.error_frame = false;
        EXPECT_EQ(run(frames), result);
        EXPECT_EQ(bee.ready, kSetFailed);
        EXPECT_EQ(bee.frame_words, 0);

        bee.error_frame = true;
        EXPECT_EQ(run(frames), kOk);
        ASSERT_EQ(bee.frame_words, 1280);
        // The check of the whole frame has to fail, while the words after the first five eighths,
        // 800 of 1280, leave a remainder of 0 by themselves.
        EXPECT_EQ(zep_omc_int_crc_chkzefrm(output), 0x1101);
        EXPECT_EQ(zep_omc_int_crc_calcfwd(std::span(output).subspan(800)), 0);
        receiver.run_on_words(output);
        EXPECT_EQ(receiver.frame.bsi.frame_words(), 1280);
    }
    // A failed set must not keep the next good one from being converted.
    convert(write_set({}));
}

TEST_F(ReEncoder, MakesOnlyValidFramesOfDamagedOnes)
{
    const Frames sets[]{
        write_set({.acmod = 3,
                   .lfe = true,
                   .kbps = 256,
                   .blocks = 2,
                   .tools = {.dither = true, .coupling = Coupling{.begin = 0, .enhanced = true}}}),
        write_set({.kbps = 64,
                   .tools = {.rematrixed_bands = kAll,
                             .coupling = Coupling{},
                             .extension = SpectralExtension{.spxblnd = 0},
                             .aht = AdaptiveTransform{}}})};
    Random random(5);
    int converted = 0;
    for (int round = 0; round < 600; ++round) {
        for (const Frame& frame : sets[round % 2]) {
            Bytes bytes = frame.bytes;
            const int reach = std::min(static_cast<int>(bytes.size()), 16 << random.between(0, 5));
            // Starting at byte 2 spares the sync word, and the new CRCs below let the flipped bit
            // reach the parser.
            bytes[random.between(2, reach - 1)] ^= static_cast<uint8_t>(1 << random.between(0, 7));
            renew_crcs(bytes);
            run(bytes);
            // Giving no frame is a fine answer to a damaged one, but a frame that is given has to
            // decode completely.
            if (bee.frame_words == 0) continue;
            receiver.run_on_words(output);
            ASSERT_EQ(receiver.fed->decoded_blocks, 6) << round;
            ++converted;
        }
    }
    EXPECT_GT(converted, 50);
}

// Bits `first` to `first + count - 1` of words, as '0' and '1'.
std::string bits_of(std::span<const uint16_t> words, int first, int count)
{
    std::string text;
    // Bit 0 is the highest of the first word, so bit 17 is found by shifting the second word down
    // by 14.
    for (int bit = first; bit < first + count; ++bit)
        text += (words[bit >> 4] >> (15 - (bit & 15)) & 1) != 0 ? '1' : '0';
    return text;
}

// The writer spells out again what the reader took from a frame, fields that conversion never
// sets included.
TEST(FrameWriter, SpellsOutWhatTheReaderRead)
{
    const std::string ac3_start = kSyncBits + field(0, 16) + field(0, 2) + field(0, 6);
    // The two headers have a bsid of 8 and of 6, and the second spells its extension in the
    // alternate syntax. The spaces only group the fields and are dropped in parsing.
    const std::string headers[]{
        ac3_start + field(8, 5) + "011 000 1" + "10100 1 11110000  1 00001001  1 11001 10" +
            "00111 0 0 0" + "0 1" + "1 10111 101101 101  1 011 10001 100000" + "1 000010" +
            field(0xA1B2C3, 24),
        ac3_start + field(6, 5) + "111 111 01 10" + "0 11111 0 0 0 1 1" +
            "1 10 001 011 110 111  1 10 00 1 01100101 1  0",
    };
    for (const std::string& text : headers) {
        const std::vector<uint16_t> frame = to_words(frame_from_bits(text, 64));
        bs_cursor reader;
        zep_omc_int_bsod_init(frame, 0, reader);
        bsi_info bsi;
        ASSERT_EQ(zep_omc_int_bsid_unp(reader, bsi), kOk);
        std::vector<uint16_t> out(64);
        bs_writer writer;
        zep_omc_int_bsoe_init(out, 0, writer);
        zep_omc_int_bsie_pacze(bsi, writer);
        // Texts of different lengths are unequal too, so this also checks that reader and writer
        // agree on the number of bits.
        EXPECT_EQ(bits_of(out, 0, writer.position), bits_of(frame, 0, reader.position));
    }

    const CodingTools tuned{.allocation = {0, 3, 2, 1, 4},
                            .fgaincod = {6, 6, 4, 1, 4, 4},
                            .deltas = {{3, 9, 1}, {20, 15, 6}}};
    for (const StreamConfig& config : {ac3_config(7, 448, tuned), ac3_config(0, 192, tuned),
                                       ac3_config(2, 192, {.rematrixed_bands = 0b1101})}) {
        const Channels pcm = programme_channels(config.channels(), 1536);
        const Bytes bytes = StreamWriter(with_metadata(config)).write(pcm, 0).bytes;
        const std::vector<uint16_t> frame = to_words(bytes);
        CoreFrontEnd front;
        front.run(bytes);
        ASSERT_LE(front.fed->decode_result, kOk);
        for (int block = 0; block < 6; ++block) {
            SCOPED_TRACE(block);
            fed_blk blk = front.fed->blocks[block];
            blk.skiple = false;  // the writer makes skip bytes of its own
            std::vector<uint16_t> out(kMaxAc3FrameWords);
            bs_writer writer;
            zep_omc_int_bsoe_init(out, 0, writer);
            uint16_t skip_state = 1;
            zep_omc_int_pacaudblk_nocpl(*front.fed->bsi, blk, {}, skip_state, writer);
            // The writer has already put out the skip flag, which was cleared and may differ from
            // the frame's, so it is left out. The same number of bits just before the frame's own
            // flag must match, and one bit too many or too few would shift them all.
            const int fields = writer.position - 1;  // up to skiple
            EXPECT_EQ(bits_of(out, 0, fields),
                      bits_of(frame, blk.skip_span.first - fields, fields));
        }
    }
}

TEST(ExponentChoice, LowersOnlyAsFarAsTheStepsRequire)
{
    // With groups of two the lowest exponents are 23, 24, 4, 24 and 24. The 4 stays, and steps of
    // at most 2 away from it give 6 and 8 to the left, 10 for the first exponent, and 6 and 8 to
    // the right.
    std::vector<int16_t> exponents{20, 24, 23, 24, 24, 4, 9, 24, 24, 24};
    zep_omc_int_tentexps_seg(10, 5, 2, exponents.data());
    EXPECT_EQ(exponents, (std::vector<int16_t>{10, 8, 8, 6, 6, 4, 4, 6, 6, 8}));
}

// The slow way to codable exponents: walk the steps between groups and lower one exponent at a
// time wherever a step is too large, going back whenever that spoils the step before.
std::vector<int> lower_step_by_step(int end_bin, int count, int group_size, std::vector<int> exps)
{
    // The first exponent is sent in four bits and cannot exceed 15.
    exps[0] = std::min(exps[0], 15);
    if (count <= 0) return exps;
    const auto group_end = [&](int group) {
        return std::min(1 + (group + 1) * group_size, end_bin);
    };
    std::vector<int> steps(count);
    int previous = exps[0];
    for (int group = 0; group < count; ++group) {
        int lowest = 24;
        for (int bin = 1 + group * group_size; bin < group_end(group); ++bin) {
            lowest = std::min(lowest, exps[bin]);
        }
        // A group is represented by its lowest exponent, as raising any of its bins would make the
        // mantissa overflow.
        steps[group] = lowest - previous;
        previous = lowest;
    }
    for (int group = 0; group < count;) {
        // Lowers this group by one and leaves the next where it was, so the step into that one
        // grows by the same amount.
        if (steps[group] >= 3) {
            --steps[group];
            if (group + 1 < count) ++steps[group + 1];
        } else if (steps[group] <= -3 && group == 0) {
            --exps[0];
            ++steps[0];
        } else if (steps[group] <= -3) {
            // A fall that is too steep can only be softened by lowering the group before. That
            // changes its own step, so the walk goes back to it. Exponents are never raised on the
            // way.
            --steps[group - 1];
            ++steps[group];
            --group;
        } else {
            ++group;
        }
    }
    int value = exps[0];
    for (int group = 0; group < count; ++group) {
        value += steps[group];
        std::fill(exps.begin() + 1 + group * group_size, exps.begin() + group_end(group), value);
    }
    return exps;
}

TEST(ExponentChoice, EndsWhereLoweringOneStepAtATimeEnds)
{
    std::mt19937 random(3);
    for (int round = 0; round < 20000; ++round) {
        const int group_size = 1 << (random() % 3);
        const int end_bin = 1 + static_cast<int>(random() % 253);
        // Rounds up, so a last group may be incomplete: 10 bins in groups of 2 make 5 groups, and
        // a single bin makes none.
        const int count = (end_bin - 1 + group_size - 1) / group_size;
        // Smooth spectra with deep notches as well as noise.
        std::vector<int> exps(kBlockBins);
        const bool notched = random() % 2 == 0;
        for (int bin = 0; bin < end_bin; ++bin) {
            exps[bin] = notched ? (random() % 5 == 0 ? 24 : static_cast<int>(random() % 4))
                                : static_cast<int>(random() % 25);
        }
        std::vector<int16_t> chosen(exps.begin(), exps.end());
        zep_omc_int_tentexps_seg(end_bin, count, group_size, chosen.data());
        const std::vector<int> expected = lower_step_by_step(end_bin, count, group_size, exps);
        // Bins from end_bin on belong to no group and are not compared.
        ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + end_bin, chosen.begin()))
            << "round " << round;
    }
}

TEST(SkipAllocation, EndsBlocksOnTheirSixthsWithinTheLimitsOfTheFormat)
{
    const struct {
        // In the rows that fit, 100 bits of other fields, the mantissas, auxiliary bits, skip bits
        // and waste, together with 17 bits at the end, add up to the frame: 100 + 19717 + 1 + 643
        // + 2 + 17 is 20480.
        int frame;
        omc::PerBlock<int> mantissas;
        int aux;
        // Each failing row is one bit over its limit: 20481 bits for the whole frame, 12801 for
        // blocks 0 and 1 against five eighths of it, and 7681 for the last mantissas and auxiliary
        // data against three eighths.
        int result;
        // A skip field costs 9 bits plus whole bytes, at most 511, hence 4097. In the first row
        // block 0 ends at bit 3405, and the 8 bits up to its sixth at 3413 are too few for any.
        // Block 1 ends at 6817 and has exactly 9 left.
        omc::PerBlock<int> skip_bits;
        int waste;
    } rows[]{
        {20480, {3305, 3412, 3000, 4000, 3000, 3000}, 1, kOk, {0, 9, 409, 0, 0, 225}, 2},
        {30720, {}, 1, kOk, {4097, 4097, 4097, 4097, 4097, 4097}, 6020},
        {20480, {20363}, 1, 0x1601, {}, 0},
        {20480, {6400, 6301, 0, 0, 0, 3000}, 1, 0x1602, {0, 0, 0, 849, 3409, 401}, 2},
        {20480, {0, 0, 0, 0, 0, 3000}, 4664, 0x1603, {3313, 3409, 3417, 2553, 0, 0}, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(&row - rows);
        SkipAllocation allocation;
        const FrameContents contents{row.frame, 100, {}, row.mantissas, row.aux};
        EXPECT_EQ(zep_omc_int_bct_calcskipalloc(contents, allocation, nullptr), row.result);
        EXPECT_EQ(allocation.skip_bits, row.skip_bits);
        EXPECT_EQ(allocation.waste, row.waste);
    }
}

}  // namespace
}  // namespace test
