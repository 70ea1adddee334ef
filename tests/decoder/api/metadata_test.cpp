// The reports on a time slice, its frames and its EMDF payloads.
#include <cstring>

#include "decoder/metadata/container/reader.h"
#include "tests/decoder/api/decoder_rig.h"

namespace test {
namespace {

using Ids = std::vector<uint64_t>;

// Integrated loudness -46, true peak -4.
const EmdfPayload kLoudness{.id = 1, .bytes = {0x03, 0x63, 0x17, 0x04, 0x60}};

// Packs the fields without masking, so substream and program must stay below 8 and strmtyp below
// 4. frame_id(0, 1, 3, 5) is 64 + 24 + 5 = 0x5D.
constexpr uint32_t frame_id(int input, int strmtyp, int program, int substream = 0)
{
    return input << 8 | strmtyp << 6 | program << 3 | substream;
}

// Copies the first count words of a record into a list, so that one comparison covers many fields.
// Unsigned fields come out signed, and count must not exceed the size of the record.
template <class Record>
std::vector<int32_t> words_of(const Record& record, size_t count = sizeof(Record) / 4)
{
    std::vector<int32_t> words(count);
    std::memcpy(words.data(), &record, 4 * count);
    return words;
}

// Lists the payload ids of an extractor's record in their order, or nothing if no container was
// produced. The frame configuration has to be parsed first because it precedes the payloads; the
// walk then ends at id 0 or at the first failure.
Ids payload_ids(const Decoder& decoder, int extractor)
{
    omc_pymora_mdat record{};
    EXPECT_EQ(zepi_omc_get_pymora_mdat(decoder.instance(), extractor, &record), ZEPI_OMC_OK);
    if (record.status != ZEPI_OMC_EMDF_PRODUCED) return {};
    omc::pym_brw reader = omc::open_bit_reader({record.data, record.size});
    omc::ContainerConfig config;
    zep_omc_int_pym_parse_frame_config(reader, config);
    Ids ids;
    for (omc::pym_payload it; !failed(skim_payload(reader, it)) && it.id != 0;)
        ids.push_back(it.id);
    return ids;
}

StreamConfig carrying(StreamConfig config, std::vector<EmdfPayload> payloads)
{
    config.emdf = EmdfContainer{.payloads = payloads};
    return config;
}

TEST(SliceReport, ListsProgramsAndSubstreams)
{
    StreamConfig rear = dependent_stream(0x1A00, 6);
    rear.kbps = 256;
    rear.substreamid = 5;
    const Bytes stream = interleaved({
        tone_frames(
            {.syntax = Syntax::ac3, .acmod = 0, .kbps = 384, .metadata = {.dialnorm = {9, 7}}}, 2),
        tone_frames({.acmod = 3, .lfe = true, .substreamid = 3}, 2),
        tone_frames(rear, 2),
    });
    Decoder decoder(with_outputs({6}));
    omc_timeslice_mdat slice;
    const auto query = [&](int input) {
        return zepi_omc_gettimeslice_mdat(decoder.instance(), input, &slice);
    };
    EXPECT_EQ(query(0), ZEPI_OMC_ERR_MDAT_NOT_KEPT);
    EXPECT_EQ(query(2), ZEPI_OMC_ERR_ARGUMENT);
    std::span<const uint8_t> bytes = stream;
    ASSERT_TRUE(decoder.feed(bytes));
    ASSERT_EQ(query(0), ZEPI_OMC_OK);

    // The rate of the slice, 640, is the sum of the rates reported for its two programs, 384 and
    // 256.
    EXPECT_EQ(words_of(slice, 2), (std::vector{384 + 256, 2}));
    EXPECT_EQ(words_of(slice.programs[0], 4), (std::vector{1, 0xA000, 384, 0}));
    // The channel map joins both substreams: left, centre and right give 0xE000, the LFE channel
    // 0x0001 and the dependent stream 0x1A00, together 0xFA01.
    EXPECT_EQ(words_of(slice.programs[3], 4), (std::vector{1, 0xFA01, 256, 1}));
    EXPECT_EQ(words_of(*slice.frames[0]),
              (std::vector{1, 0, 0, 1, 0, 0, 768, 0, 0, 3, 0, 0, 8, 0, 9, 7, 0}));
    // The third word is the frame's id as frame_id packs it, here for strmtyp 1, program 3 and
    // substream 5. The seventh is the frame size in 16-bit words: 256 kbps over 32 ms are 1024
    // bytes, or 512 words.
    EXPECT_EQ(words_of(*slice.frames[2]),
              (std::vector{1, 0, 0x5D, 1, 1, 5, 512, 0, 0, 3, 6, 0, 16, 0x1A00, 31, -1, 0}));
    // The slice lists its frames as pointers into the programs' own entries, and a null pointer
    // follows the last one.
    EXPECT_EQ(slice.frames[1], &slice.programs[3].frames[0]);
    EXPECT_EQ(slice.frames[3], nullptr);

    // The bytes end with the second slice and no later frame follows to close it, so its report is
    // still being collected.
    decoder.feed(bytes);
    EXPECT_EQ(query(0), ZEPI_OMC_ERR_MDAT_COLLECTING);
    // Dependent substream 4 after 5 breaks the order of substreams.
    rear.substreamid = 4;
    decoder.play(tone_frames(rear, 1)[0].bytes);
    EXPECT_EQ(query(0), ZEPI_OMC_ERR_MDAT_INVALID_SLICE);
}

TEST(SliceReport, HasTheDownmixMixingAndLoudnessValues)
{
    const MixingData mixing{.pgmscl = 40,
                            .extpgmscl = 45,
                            .channel_scales = {1, 2, 3, 4, {}, 6},
                            .dmixscl = 7,
                            .aux_scales = {8, 9},
                            .panmean = 100};
    Decoder decoder(with_outputs({6}));
    decoder.play_to_end(joined(
        tone_frames(carrying({.acmod = 1, .metadata = {.mixing = mixing}}, {kLoudness}), 1)));
    // The scale left empty in the mixing data comes out as -1, while 51 stands for a program scale
    // that was not sent, as in the AC-3 frame further down.
    EXPECT_EQ(words_of(decoder.mixdata),
              (std::vector{40, 51, 45, 0, 0, 0, 1, 2, 3, 4, -1, 6, 7, 8, 9, 100, 0, 0, 0}));
    EXPECT_EQ(decoder.last().loudness_status[0], ZEPI_OMC_LOUDNESS_PRESENT);
    EXPECT_EQ(words_of(decoder.loudness[0]),
              (std::vector{1,  1, 0, 0, 1,   1,    1,    0,  0,    1,  0,
                           -2, 1, 1, 0, -46, -512, -512, -4, -512, 288}));

    const StreamConfig ac3{
        .syntax = Syntax::ac3, .acmod = 7, .kbps = 448, .metadata = {.cmixlev = 1, .surmixlev = 2}};
    decoder.play_to_end(joined(tone_frames(ac3, 1)));
    // Both flags are added so that one check proves both are set.
    EXPECT_EQ(decoder.last().frame_mdat_present + decoder.last().mixdata_present, 2u);
    EXPECT_EQ(words_of(decoder.downmix), (std::vector{1, 2, 0, 7, 48000, 0}));
    EXPECT_EQ(words_of(decoder.mixdata, 7), (std::vector{51, 51, 51, 0, 0, 0, -1}));
    // The same decoder filled this record from the frame before, so these values also show that
    // nothing of the old loudness stays behind.
    EXPECT_EQ(words_of(decoder.loudness[0], 11), (std::vector{0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FrameReport, MarksWhatTheHeaderDoesNotCarry)
{
    constexpr int _ = -1;
    omc_bsi_mdat bsi;
    const auto read_header = [&](const StreamConfig& config) {
        Decoder decoder(with_outputs({6}));
        decoder.play_to_end(joined(tone_frames(config, 1)));
        EXPECT_EQ(zepi_omc_getframe_mdat(decoder.instance(), 0, ZEPI_OMC_MDAT_BSI, &bsi),
                  ZEPI_OMC_OK);
    };
    read_header({.syntax = Syntax::ac3,
                 .metadata = {.dialnorm = {27},
                              .compr = {0xFE},
                              .bsmod = 2,
                              .dsurmod = 1,
                              .production = ProductionInfo{20, 2},
                              .addbsi = {7, 8}}});
    // compr is reported as a signed byte times 256: 0xFE is -2 and becomes -512. The value is
    // therefore real here and not a mark for a missing field.
    EXPECT_EQ(words_of(bsi, 25), (std::vector{0,    20, 8, 2, 2, 0, _, _, 1,  27, _, 1, _,
                                              -512, _,  0, _, _, _, 1, _, 20, _,  2, _}));
    EXPECT_EQ(std::tuple(bsi.timecod1e, bsi.timecod1, bsi.xbsi1e, bsi.frmsiz, bsi.mixmdate,
                         bsi.infomdate),
              std::tuple(0, _, _, _, _, _));
    // addbsil is the number of bytes less one, so two bytes give 1, and the bytes after them read
    // as zero.
    EXPECT_EQ(std::tuple(bsi.addbsil, bsi.addbsi[1], bsi.addbsi[2]), std::tuple(1, 8, 0));

    read_header({.acmod = 6,
                 .lfe = true,
                 .kbps = 768,
                 .blocks = 3,
                 .metadata = {.downmix = DownmixLevels{2, 1, 5, 1, 6},
                              .lfemixlevcod = 12,
                              .mixing = MixingData{.extpgmscl = 45, .channel_scales = {{{}, 3}}}}});
    // At 48 kHz three blocks last 16 ms, and 768 kbps then make 1536 bytes or 768 words. frmsiz
    // holds that less one, 767. frmsizecod belongs to AC-3 headers only.
    EXPECT_EQ(std::tuple(bsi.frmsizecod, bsi.frmsiz, bsi.numblkscod, bsi.convsync, bsi.chanmape,
                         bsi.langcode[0]),
              std::tuple(_, 767, 2, 1, _, _));
    // acmod 6 has two front channels and two surrounds, so the surround levels are carried but the
    // level of a centre channel is not.
    EXPECT_EQ(std::tuple(bsi.dmixmod, bsi.ltrtcmixlev, bsi.ltrtsurmixlev, bsi.lorosurmixlev,
                         bsi.lfemixlevcod),
              std::tuple(2, _, 5, 6, 12));
    // Of the channel scales only the second was given, so the left one is missing and the centre
    // one is 3. Pan data exists only for acmod 0 and 1.
    EXPECT_EQ(std::tuple(bsi.pgmscle[0], bsi.pgmscl[0], bsi.extpgmscl, bsi.mixdef, bsi.extpgmlscl,
                         bsi.extpgmcscl, bsi.paninfoe[0]),
              std::tuple(0, _, 45, 3, _, 3, _));
}

TEST(FrameReport, HasBlocksAndAuxiliaryDataOfDecodedFramesOnly)
{
    StreamConfig rear = dependent_stream(0x1A00, 6);
    // Block 1 gets 0xFF, which is -1 as a signed byte and is reported as -256, scaled like compr.
    rear.metadata.dynrng[0][1] = 0xFF;
    rear.skip_fields[4] = {1, 2, 3};
    rear.auxiliary_data = {9, 8, 7};
    Frames core = tone_frames(kStream5_1, 4);
    // Damages the core frame of the third slice only, so the reports on the first slice stay
    // intact and the loop below runs on to the broken one.
    flip_bit(core[2], 300);
    const Bytes stream =
        interleaved({core, tone_frames(rear, 4), tone_frames({.substreamid = 1}, 4)});
    Decoder decoder(with_outputs({8}));
    omc_audblk_mdat blocks[6];
    omc_auxdata_mdat aux;
    const auto query = [&](uint32_t id, uint32_t kind) {
        return zepi_omc_getframe_mdat(decoder.instance(), id, kind,
                                      kind == 2 ? static_cast<void*>(&aux) : blocks);
    };
    std::span<const uint8_t> bytes = stream;
    decoder.feed(bytes);
    // Feeding only collects the slice. Audio blocks are read while decoding, so their report
    // exists only after process.
    EXPECT_EQ(query(0, ZEPI_OMC_MDAT_AUDBLK), ZEPI_OMC_ERR_MDAT_NOT_KEPT);
    decoder.process();

    ASSERT_EQ(query(frame_id(0, 1, 0), ZEPI_OMC_MDAT_AUDBLK), ZEPI_OMC_OK);
    EXPECT_EQ(words_of(blocks[1], 8), (std::vector{1, -1, -256, -1, 1, 0, -1, 0}));
    // The three bytes of the skip field come out as length 3 and, read as a little-endian word,
    // 0x030201.
    EXPECT_EQ(words_of(blocks[4], 8), (std::vector{0, -1, -1, -1, 1, 1, 3, 0x030201}));
    ASSERT_EQ(query(frame_id(0, 1, 0), ZEPI_OMC_MDAT_AUXDATA), ZEPI_OMC_OK);
    // The length of auxiliary data counts bits: three bytes are 24.
    EXPECT_EQ(std::tuple(aux.present, aux.auxdatal), std::tuple(1u, 24));
    EXPECT_EQ(Bytes(aux.auxdata, aux.auxdata + 3), rear.auxiliary_data);
    ASSERT_EQ(query(0, ZEPI_OMC_MDAT_AUXDATA), ZEPI_OMC_OK);
    EXPECT_EQ(words_of(aux, 2), (std::vector{0, -1}));

    EXPECT_EQ(query(0, 3), ZEPI_OMC_ERR_MDAT_KIND);
    while (decoder.slices.size() < 3 && decoder.feed(bytes)) decoder.process();
    for (const uint32_t kind : {0, 1, 2}) {
        // The failed CRC is reported for each kind of data. Program 1 is in the stream but was not
        // decoded, program 2 has no frame at all, and neither input 2 nor strmtyp 2 can be asked
        // for.
        EXPECT_EQ(query(0, kind), ZEPI_OMC_ERR_MDAT_CRC);
        EXPECT_EQ(query(frame_id(0, 0, 1), kind), ZEPI_OMC_ERR_MDAT_NOT_KEPT);
        EXPECT_EQ(query(frame_id(0, 0, 2), kind), ZEPI_OMC_ERR_MDAT_NO_FRAME);
        EXPECT_EQ(query(frame_id(2, 0, 0), kind), ZEPI_OMC_ERR_UNAVAILABLE);
        EXPECT_EQ(query(frame_id(0, 2, 0), kind), ZEPI_OMC_ERR_UNAVAILABLE);
    }
}

TEST(EmdfReport, EachSubstreamKeepsThePayloadsThatStillApply)
{
    const std::vector<EmdfPayload> payloads{
        kLoudness, {.id = 14, .bytes = {1}}, {.id = 11, .bytes = {2}}};
    StreamConfig core = carrying(kStream5_1, payloads);
    StreamConfig rear = carrying(dependent_stream(0x1A00, 6), payloads);
    core.metadata.addbsi = rear.metadata.addbsi = {1};  // a bed for objects
    const StreamConfig second = carrying({.substreamid = 1}, {{.id = 5, .bytes = {3}}});
    const Bytes stream =
        interleaved({tone_frames(core, 1), tone_frames(rear, 1), tone_frames(second, 1)});

    // Id 30 is not among the payloads given above; it ends each list that is produced.
    const Ids all{1, 14, 11, 30};
    // Mode 21 keeps the payloads for both extractors, mode 7 for the main one only, and modes 16
    // and 2 for neither. The control is set on output 0, and the associated extractor keeps its
    // list in all four cases.
    for (const auto& [mode, main_ids, second_ids] :
         {std::tuple(21, all, all), {7, all, Ids{}}, {16, Ids{}, Ids{}}, {2, Ids{}, Ids{}}}) {
        SCOPED_TRACE(mode);
        Decoder decoder(with_outputs({8, 6}, 1));
        decoder.set_output(0, ZEPI_OMC_OUTCTL_OUTMODE_ID, mode);
        decoder.play_to_end(stream);
        EXPECT_EQ(payload_ids(decoder, ZEPI_OMC_MAIN_EXTRACTOR), main_ids);
        EXPECT_EQ(payload_ids(decoder, ZEPI_OMC_SECOND_EXTRACTOR), second_ids);
        EXPECT_EQ(payload_ids(decoder, ZEPI_OMC_ASSOCIATED_EXTRACTOR), (Ids{5, 30}));
        EXPECT_EQ(decoder.last().loudness_status[0], mode == 21 || mode == 7 ? 2u : 1u);

        // A frame without a container must empty the lists, or payloads of the earlier slice would
        // seem to apply to this one.
        decoder.play_to_end(joined(tone_frames(kStream5_1, 1)));
        for (const int extractor : {0, 1, 2}) EXPECT_EQ(payload_ids(decoder, extractor), Ids{});
    }
    Decoder narrow(with_outputs({6}));
    omc_pymora_mdat record;
    EXPECT_EQ(payload_ids(narrow, ZEPI_OMC_SECOND_EXTRACTOR), Ids{});
    EXPECT_EQ(zepi_omc_get_pymora_mdat(narrow.instance(), 3, &record), ZEPI_OMC_ERR_MDAT_EXTRACTOR);
}

TEST(EmdfReport, RefusesAContainerThatOutgrowsTheRecord)
{
    // The record holds 50 bytes beyond the payload: 3015 become 3065, which still fits. One byte
    // more makes the query return an error but still report the size of 3066. Yet another byte
    // makes the container itself fail, with size 0, although the query succeeds.
    for (const auto& [payload_bytes, expected] : {std::pair{3015, std::tuple(0, 0u, 3065u)},
                                                  {3016, {1010, 0, 3066}},
                                                  {3017, {0, ZEPI_OMC_EMDF_FAILED, 0}}}) {
        const EmdfPayload large{.id = 5, .bytes = Bytes(payload_bytes)};
        Decoder decoder(with_outputs({6}));
        decoder.play_to_end(joined(tone_frames(carrying({.kbps = 1024}, {large}), 1)));
        omc_pymora_mdat record{};
        const int32_t result = zepi_omc_get_pymora_mdat(decoder.instance(), 0, &record);
        EXPECT_EQ(std::tuple(result, record.status, record.size), expected);
    }
}

TEST(EmdfReport, IsSignedTogetherWithTheOutputIfAsked)
{
    const auto protection = [](int is_on, int first_tone) {
        Decoder decoder(with_outputs({6}));
        decoder.set_format(TQS_DATA_INT16, false);
        decoder.set_process(ZEPI_OMC_CTL_PCMPROTECTION_ID, is_on);
        decoder.play_to_end(joined(tone_frames(carrying({}, {kLoudness}), 2, first_tone)));
        omc_pymora_mdat record{};
        zepi_omc_get_pymora_mdat(decoder.instance(), 0, &record);
        // The protection takes up the last 32 bytes of the record. If it is off they hold the
        // filler 0xAB.
        return Bytes(record.data + record.size - 32, record.data + record.size);
    };
    EXPECT_EQ(protection(0, 0), Bytes(32, 0xAB));
    // Both streams carry the same payload and differ only in their tones, so unequal bytes show
    // that the protection depends on the audio.
    EXPECT_NE(protection(1, 0), protection(1, 1));
}

TEST(QuickAccess, ReadsTheWatchedFrameWithoutDisturbingTheAudio)
{
    // Every frame has a payload id of its own.
    Frames frames;
    for (uint64_t slice = 0; slice < 4; ++slice) {
        const StreamConfig configs[]{kStream5_1, dependent_stream(0x1A00, 6), {.substreamid = 2}};
        for (const StreamConfig& config : configs) {
            // Four frames are made each time and one is kept, so the tones run on across the
            // slices while the payload id changes with each frame.
            frames.push_back(tone_frames(
                carrying(config, {{.id = 15 + frames.size(), .bytes = {1}}}), 4)[slice]);
        }
    }
    const Bytes stream = joined(frames);
    Decoder undisturbed(with_outputs({6}));
    undisturbed.play(stream);

    struct Case {
        int watch, strmtyp, substream;
        Ids ids;
    };
    // A slice is complete once the core of the next one arrives. The newest core at that point is
    // already the next slice's, so its ids start at 15 + 3 = 18, whereas the other two substreams
    // start in the first slice with 16 and 17. The last slice is never closed, which leaves three
    // ids each. An absent substream or a disabled watch yields none.
    for (const Case& it : {Case{1, 0, 0, {18, 21, 24}}, Case{1, 1, 0, {16, 19, 22}},
                           Case{1, 0, 2, {17, 20, 23}}, Case{1, 0, 1, {}}, Case{0, 0, 0, {}}}) {
        omc_init_params params = with_outputs({6});
        params.mdat_slot = 1;
        Decoder decoder(params);
        decoder.set_process(ZEPI_OMC_CTL_WATCH_ID, it.watch);
        decoder.set_process(ZEPI_OMC_CTL_WATCHSTRMTYP_ID, it.strmtyp);
        decoder.set_process(ZEPI_OMC_CTL_WATCHSUBSTREAM_ID, it.substream);
        Ids ids;
        for (std::span<const uint8_t> bytes = stream; decoder.feed(bytes); decoder.process()) {
            ASSERT_EQ(zepi_omc_pymoraquickaccess(decoder.instance(), &decoder.out), ZEPI_OMC_OK);
            if (decoder.out.quick_status != ZEPI_OMC_EMDF_PRODUCED) continue;
            for (const uint64_t id : payload_ids(decoder, ZEPI_OMC_MAIN_EXTRACTOR))
                ids.push_back(id);
        }
        EXPECT_EQ(ids, it.ids);
        EXPECT_TRUE(decoder.pcm == undisturbed.pcm);
    }
}

}  // namespace
}  // namespace test
