/*
 * Runs whole AC-3 and E-AC-3 frames with metadata containers inside through the core front end and
 * the extractor, and checks what comes out. A test builds a frame with frame_with, hands it to
 * Extractor::process, and then looks at the verdict, the payloads with their sample offsets, or
 * the generated output. An Extractor keeps its context from call to call, so the order of frames
 * matters: late payloads of one frame turn up in the next. The last test leaves the extractor
 * aside and compares the copying of a frame without its excluded bits with a reference.
 */
#include "decoder/metadata/extract/extractor.h"

#include <gtest/gtest.h>

#include "decoder/metadata/extract/frame_copy.h"
#include "tests/decoder/metadata/fixtures.h"
#include "tests/support/reference_hmac.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/stock_streams.h"

namespace omc {
namespace {

using test::Bytes;
using test::EmdfContainer;
using test::EmdfPayload;
using test::StreamConfig;
using test::Syntax;
using Offsets = std::vector<std::pair<uint64_t, uint64_t>>;  // id and smploffst

// Added to the sample offset of a payload outside quick mode. With 1536 samples to a frame,
// offsets from 1536 - 1184 = 352 on fall into the next frame.
constexpr uint32_t kLatency = 1184;

// An empty optional gives a frame without a container from the writer; raw skip field bytes in the
// configuration still go in.
test::Frame frame_with(std::optional<EmdfContainer> container, StreamConfig config = {})
{
    config.emdf = std::move(container);
    return test::StreamWriter(config).write(test::programme_channels(config.channels(), 1536), 0);
}

// Bit 0 is the top bit of byte 0, so bit 55 is mask 0x01 of byte 6. The CRCs are made to fit
// again, as otherwise the frame would count as damaged and its container would be passed over
// before the tag could matter.
Bytes with_bit_flipped(Bytes frame, size_t bit)
{
    frame[bit / 8] ^= static_cast<uint8_t>(0x80 >> bit % 8);
    test::renew_crcs(frame);
    return frame;
}

// The context is given the addresses of both memory blocks when it is set up, so they are kept
// together here and must last as long as the context is in use.
class Extractor {
public:
    Extractor()
    {
        // The body of the constructor runs after all members are made, so the two blocks declared
        // at the end of the class already exist.
        EXPECT_EQ(zep_omc_int_pymd_init(*state, memory_.data(), kLatency, dynamic_.data()),
                  PymdResult::ok);
    }

    // Ends the frame before, as the decoder does.
    PymdStatus process(const Bytes& frame, bool quick = false)
    {
        zep_omc_int_pymd_do_posts(*state, quick);
        front.run(frame);
        // Overwrites what the last frame left in the dynamic block. Payloads held for this frame
        // have to be stored elsewhere by now, which is why the posts run first.
        dynamic_.fill(0x58);
        return zep_omc_int_pymd_process(
            *front.fed, front.frame, *state,
            {front.frame.bsi.convsync, front.frame.status == kCrcGood, quick});
    }

    // Returns a copy, which a test may change, as the PCM test does when it cuts off the last 32
    // bytes.
    Bytes output(const OutputRequest& request = {})
    {
        EXPECT_EQ(zep_omc_int_pymd_generate_output(*state, *front.fed, request), PymdStatus::ready);
        return {state->output().begin(), state->output().end()};
    }

    // Keeps the order of the set, so that a comparison also finds payloads that are out of place
    // or too many.
    Offsets offsets() const
    {
        Offsets result;
        for (const pym_payload* payload : state->md_set->entries()) {
            result.emplace_back(payload->id, payload->smploffst);
        }
        return result;
    }

    test::CoreFrontEnd front;
    std::unique_ptr<pymd_ctx> state = std::make_unique<pymd_ctx>();

private:
    // Static, because it gives memory_ its size while the object is still being built.
    static uint64_t memory_size()
    {
        uint64_t size = 0;
        EXPECT_EQ(zep_omc_int_pymd_query_mem(size), PymdResult::ok);
        return size;
    }

    test::GuardedMemory memory_{memory_size(), 0xFF, 1};
    test::GuardedMemory dynamic_{kPymdDynamicBytes};
};

TEST(Extractor, VerifiesContainersOfEveryKindOfFrame)
{
    const test::Metadata rich{
        .bsmod = 2, .production = test::ProductionInfo{20, 1}, .addbsi = {1, 2, 3}};
    // The optional header fields and the different block counts move the skip fields about. The
    // two bytes 0x58 in the fourth case are the first half of the sync word 0x5838 twice over,
    // which must not pass for a sync word.
    const StreamConfig configs[]{
        {.kbps = 640},
        {.acmod = 7, .lfe = true, .kbps = 640, .metadata = rich, .auxiliary_data = {9, 8, 7}},
        {.kbps = 640, .type = test::StreamType::dependent, .chanmap = 0x1800},
        {.kbps = 1024, .blocks = 3, .skip_fields = {Bytes{0x58, 0x58}}},
        {.syntax = Syntax::ac3, .acmod = 0, .kbps = 640, .metadata = rich},
        {.syntax = Syntax::ac3,
         .acmod = 7,
         .kbps = 640,
         .metadata = {.downmix = test::DownmixLevels{}}},
    };
    EmdfContainer container{
        .payloads = {{.id = 14, .bytes = test::counting_bytes(300)}, {.id = 11, .bytes = {5}}}};
    for (const StreamConfig& config : configs) {
        // The first split goes through the sync word.
        for (const size_t first_piece : {1, 3, 100, 400}) {
            // config is a reference into the array, so the subtraction gives the index of the
            // case. A copy would make it meaningless.
            SCOPED_TRACE(testing::Message() << &config - configs << ", " << first_piece);
            // Sets how much of the container the first block carries: 1 cuts between 0x58 and
            // 0x38, and 100 cuts within the payload of 300 bytes. Odd sizes go with key 1, even
            // ones with key 0.
            container.bytes_per_block[0] = first_piece;
            container.key_id = first_piece % 2;
            Extractor extractor;
            ASSERT_EQ(extractor.process(frame_with(container, config).bytes), PymdStatus::ready);
            EXPECT_EQ(extractor.state->protection_status, ProtectionStatus::verified);
            // Neither payload carries an offset, which counts as 0, so both come out at 0 + 1184.
            ASSERT_EQ(extractor.offsets(), (Offsets{{14, kLatency}, {11, kLatency}}));
            EXPECT_EQ(test::bytes_of(*extractor.state->md_set->payloads[0]),
                      container.payloads[0].bytes);
        }
    }
}

TEST(Extractor, TheSignatureCoversTheAudioButNotTheEditableFields)
{
    const test::Frame frame = frame_with(EmdfContainer{.payloads = {{.bytes = {1, 2}}}},
                                         {.syntax = Syntax::ac3, .auxiliary_data = {0}});
    // Bits count from the start of the frame. In a stereo AC-3 frame 54 bits come before dialnorm,
    // so 55 is its second bit. In the skip field, 32 passes over the sync word and the 16-bit
    // length. The frame ends with 14 bits of auxiliary length, a flag, a reserved bit and the
    // 16-bit CRC, 32 in all, so the 33rd bit from the end is the last one of the auxiliary data.
    const struct {
        const char* what;
        size_t bit;
        PymdStatus result;
    } cases[]{{"dialnorm", 55, PymdStatus::error},
              {"copyrightb", 62, PymdStatus::ready},
              {"payload", frame.skip_field_bit[0] + 32 + 30, PymdStatus::error},
              {"mantissa", frame.audio_end_bit - 20, PymdStatus::error},
              {"auxiliary data", 8 * frame.bytes.size() - 33, PymdStatus::ready}};
    for (const auto& c : cases) {
        Extractor extractor;
        EXPECT_EQ(extractor.process(with_bit_flipped(frame.bytes, c.bit)), c.result) << c.what;
        EXPECT_EQ(extractor.state->status, c.result) << c.what;
        // After an error the set must be empty, so that the payload is not handed on.
        EXPECT_EQ(extractor.offsets().size(), c.result == PymdStatus::ready ? 1u : 0u);
    }
}

// A bad CRC, convsync 0 and a container in the auxiliary data all count as no metadata, not as
// errors. So does a container with nothing but id 30, since that payload is dropped outside quick
// mode.
TEST(Extractor, TellsNoMetadataFromErrors)
{
    const std::vector<EmdfPayload> one{{.bytes = {1}}};
    const auto with_skip_bytes = [](const Bytes& bytes) {
        return frame_with({}, {.skip_fields = {bytes}}).bytes;
    };
    Bytes damaged = frame_with(EmdfContainer{one}).bytes;
    // The last byte belongs to the CRC at the end of the frame and is not made good, so the check
    // fails although the container is intact.
    damaged.back() ^= 1;
    // With three blocks of 256 samples to a frame, 1536 samples make two frames. The second does
    // not begin the group of six blocks and so has convsync 0.
    test::StreamWriter short_frames({.kbps = 384, .blocks = 3, .emdf = EmdfContainer{one}});
    // The length field still counts the byte that is dropped here, so the container runs past the
    // end of its skip field.
    Bytes cut_short = test::emdf_framed({one}, {});
    cut_short.pop_back();

    constexpr auto kNone = PymdStatus::none, kError = PymdStatus::error, kReady = PymdStatus::ready;
    // result is what the call returns, status what stays in the context. They differ in the last
    // four cases, where the call reports an error and the context says none. A tag that does not
    // match and a 51st payload set both to error.
    const struct {
        const char* what;
        Bytes frame;
        PymdStatus result, status;
    } cases[]{
        {"no skip fields", frame_with({}).bytes, kNone, kNone},
        {"no sync word", with_skip_bytes({0x38, 0x58}), kNone, kNone},
        {"bad CRC", damaged, kNone, kNone},
        {"convsync 0", short_frames.write_all(test::programme_channels(2, 1536))[1].bytes, kNone,
         kNone},
        {"auxiliary data",
         frame_with(EmdfContainer{.payloads = one, .in_auxiliary_data = true}).bytes, kNone, kNone},
        {"only stream information", frame_with(EmdfContainer{{{.id = 30}}}).bytes, kNone, kNone},
        {"second container",
         frame_with(EmdfContainer{one}, {.skip_fields = {Bytes{}, cut_short}}).bytes, kReady,
         kReady},
        {"50 payloads", frame_with(EmdfContainer{{50, {.bytes = Bytes(57)}}}, {.kbps = 1000}).bytes,
         kReady, kReady},
        {"51 payloads", frame_with(EmdfContainer{{51, EmdfPayload{}}}).bytes, kError, kError},
        {"another key", frame_with(EmdfContainer{.payloads = one, .key = Bytes(32, 0x5A)}).bytes,
         kError, kError},
        {"unknown key id", frame_with(EmdfContainer{.payloads = one, .key_id = 2}).bytes, kError,
         kNone},
        {"unprotected", frame_with(EmdfContainer{.payloads = one, .primary_length = 0}).bytes,
         kError, kNone},
        {"length cut off", with_skip_bytes({0, 0x58, 0x38, 0}), kError, kNone},
        {"body cut off", with_skip_bytes(cut_short), kError, kNone},
    };
    // One extractor goes through all the cases, so each must also come out right after what the
    // one before left behind.
    Extractor extractor;
    for (const auto& c : cases) {
        EXPECT_EQ(extractor.process(c.frame), c.result) << c.what;
        EXPECT_EQ(extractor.state->status, c.status) << c.what;
    }
}

// An offset that reaches 1536 once the latency is added moves to the next frame, less 1536. So 351
// becomes 1535 and stays, 352 becomes 0 and 1000 becomes 648 of the next frame. The payload with
// offset 1536 starts outside its own frame and is dropped, as is id 30.
TEST(Extractor, HoldsBackWhatTheLatencyPushesIntoTheNextFrame)
{
    const Bytes timed =
        frame_with(EmdfContainer{.payloads = {{.id = 2, .smploffst = 351},
                                              {.id = 3, .bytes = {7, 8}, .smploffst = 1000},
                                              {.id = 30},
                                              {.id = 4, .smploffst = 1536},
                                              {.id = 5, .smploffst = 352}},
                                 .key_id = 1})
            .bytes;
    const Bytes plain = frame_with({}).bytes;
    Extractor extractor;
    ASSERT_EQ(extractor.process(timed), PymdStatus::ready);
    EXPECT_EQ(extractor.offsets(), (Offsets{{2, 1535}}));
    ASSERT_EQ(extractor.process(timed), PymdStatus::ready);
    // The payload of the new frame comes first, and the two held from the frame before follow.
    EXPECT_EQ(extractor.offsets(), (Offsets{{2, 1535}, {3, 648}, {5, 0}}));
    extractor.output();

    // A frame without a container is still ready if payloads were held for it. They keep their
    // bytes, although the dynamic block has been overwritten since, and the key id of the
    // container that brought them.
    ASSERT_EQ(extractor.process(plain), PymdStatus::ready);
    ASSERT_EQ(extractor.offsets(), (Offsets{{3, 648}, {5, 0}}));
    EXPECT_EQ(test::bytes_of(*extractor.state->md_set->payloads[0]), (Bytes{7, 8}));
    EXPECT_EQ(extractor.state->md_set->config.key_id, 1u);
    extractor.output();
    // Held payloads are handed out once, so the second plain frame has none.
    EXPECT_EQ(extractor.process(plain), PymdStatus::none);

    // Quick mode adds no latency and drops nothing: ids 30 and 4 are present, and nothing is held
    // for the plain frame that follows.
    ASSERT_EQ(extractor.process(timed, true), PymdStatus::ready);
    EXPECT_EQ(extractor.offsets(), (Offsets{{2, 351}, {3, 1000}, {30, 0}, {4, 1536}, {5, 352}}));
    EXPECT_EQ(extractor.process(plain), PymdStatus::none);

    // Fifty posts fill the next set, so that one more payload is too many.
    const Bytes all_late = frame_with(EmdfContainer{{50, {.smploffst = 1000}}}).bytes;
    // All fifty move to offset 648 of the next frame, so the first frame has nothing of its own to
    // show. The second shows those fifty and holds fifty more.
    EXPECT_EQ(extractor.process(all_late), PymdStatus::none);
    EXPECT_EQ(extractor.process(all_late), PymdStatus::ready);
    extractor.output();
    EXPECT_EQ(extractor.process(timed), PymdStatus::error);
}

// What the output holds before its protection field, for a frame with one empty payload.
Bytes expected_body(uint64_t key_id, const test::BitString& stream_info)
{
    // The added payload applies to the whole frame: it starts at the latency and lasts 1536
    // samples.
    const EmdfPayload info{
        .id = 30, .bytes = stream_info.bytes(), .smploffst = kLatency, .duration = 1536};
    return test::emdf_payload_list({{{.smploffst = kLatency}, info}, key_id}).bytes();
}

TEST(Extractor, AddsTheStreamInformationToItsOutput)
{
    const test::Metadata levels{.dialnorm = {24},
                                .cmixlev = 1,
                                .surmixlev = 2,
                                .downmix = test::DownmixLevels{0, 2, 5, 3, 6}};
    test::Metadata plain = levels;
    plain.downmix.reset();
    // The leading fields that all cases share: stream type, substream id, acmod 7, the LFE flag,
    // bsid and dialnorm 24.
    const auto start = [](int strmtyp, int substreamid, int bsid) {
        return test::BitString()
            .put(strmtyp, 2)
            .put(substreamid, 3)
            .put(7, 3)
            .put(1, 1)
            .put(bsid, 5)
            .put(24, 5);
    };
    // Each octal digit after the leading 0 is one 3-bit level. 02356 holds the downmix levels 2,
    // 3, 5 and 6, in another order than DownmixLevels lists them. Without them, cmixlev 1 and
    // surmixlev 2 are each used twice, which gives 01122. AC-3 reports bsid 6 with downmix levels
    // and 8 without, and ends in one bit more. The dependent stream adds its channel map, 0xF801
    // for five full-band channels and LFE.
    const struct {
        StreamConfig config;
        test::BitString info;
    } cases[]{
        {{.syntax = Syntax::ac3, .metadata = plain}, start(0, 0, 8).put(01122, 12).put(1, 1)},
        {{.syntax = Syntax::ac3, .metadata = levels}, start(0, 0, 6).put(02356, 12).put(1, 1)},
        {{.substreamid = 2, .metadata = levels}, start(0, 2, 16).put(02356, 12)},
        {{.type = test::StreamType::dependent, .metadata = levels},
         start(1, 0, 16).put(0xF801, 16).put(02356, 12)},
    };
    // Each case is copied, because the table is const and the shared settings are filled in here.
    for (auto [config, info] : cases) {
        config.acmod = 7, config.lfe = true, config.kbps = 448;
        Extractor extractor;
        extractor.process(frame_with(EmdfContainer{{{}}}, config).bytes);
        // Without PCM to bind to, the 32 bytes after the body are 0xAB.
        const Bytes expected = test::concatenated(expected_body(0, info), Bytes(32, 0xAB));
        EXPECT_EQ(extractor.output({.is_associated = true}), expected);
        // A second call must give the same bytes, without adding the stream information again.
        EXPECT_EQ(extractor.output({.is_associated = true}), expected);
    }

    Extractor extractor;
    const EmdfContainer container{{{.id = 11, .bytes = {3}}}};
    extractor.process(frame_with(container).bytes, true);
    // In quick mode the payload list goes out as it was received, with neither latency nor stream
    // information.
    EXPECT_EQ(extractor.output({.quick = true}),
              test::concatenated(test::emdf_payload_list(container).bytes(), Bytes(32, 0xAB)));
    // Once the only payload is removed, the result is none; the stream information is not sent by
    // itself.
    EXPECT_EQ(zep_omc_int_pymd_remove_md_from_pym_frame_by_id(*extractor.state->md_set, 11), 1u);
    EXPECT_EQ(zep_omc_int_pymd_generate_output(*extractor.state, *extractor.front.fed, {}),
              PymdStatus::none);
}

TEST(Extractor, BindsItsOutputToTheFullBandChannelsOfThePcm)
{
    // channels lists what the tag has to cover. Channel 3, the LFE, is left out wherever there is
    // one. Configuration 2 takes two of the eight channels, -1 takes all the full-band ones, and
    // 30 on a buffer of two takes the two that exist.
    const struct {
        uint32_t data_type;
        size_t width, stride;
        int channel_config;
        std::vector<size_t> channels;
    } cases[]{{TQS_DATA_INT16, 2, 6, 7, {0, 1, 2, 4, 5}},
              {TQS_DATA_NATIVE, 4, 8, 2, {0, 1}},
              {TQS_DATA_INT32, 4, 8, -1, {0, 1, 2, 4, 5, 6, 7}},
              {TQS_DATA_INT16, 2, 2, 30, {0, 1}},
              {TQS_DATA_INT16, 2, 1, 7, {}}};
    for (const auto& c : cases) {
        Bytes pcm = test::counting_bytes(256 * c.stride * c.width);
        std::vector<void*> pointers;
        // The samples are interleaved: each pointer is the first sample of its channel, and the
        // next one lies stride samples further on.
        for (size_t channel = 0; channel < c.stride; ++channel)
            pointers.push_back(&pcm[channel * c.width]);
        const tqs_buffer buffer{static_cast<uint32_t>(c.stride), c.stride, c.data_type,
                                pointers.data()};

        Extractor extractor;
        extractor.process(frame_with(EmdfContainer{{{}}, 1}).bytes);
        Bytes body = extractor.output({&buffer, c.channel_config, true});
        // The tag covers the body without the field itself, so the field is taken off before the
        // message is put together.
        const Bytes field(body.end() - 32, body.end());
        body.erase(body.end() - 32, body.end());

        Bytes message;
        for (const size_t channel : c.channels) {
            // Undoes the interleaving, so that each channel is hashed whole before the next. With
            // width 2 and stride 6, byte 5 of channel 4 belongs to sample 2 and is found at (2 * 6
            // + 4) * 2 + 1 = 33.
            for (size_t byte = 0; byte < 256 * c.width; ++byte) {
                message.push_back(
                    pcm[(byte / c.width * c.stride + channel) * c.width + byte % c.width]);
            }
        }
        // A buffer of one channel gives a field of zeros. The others are signed with key 1, the
        // key of the received container.
        EXPECT_EQ(field, c.stride == 1 ? Bytes(32)
                                       : test::hmac_sha256(test::configured_key(1),
                                                           test::concatenated(message, body)));
    }
}

TEST(Extractor, PassesOnNoDamagedContainerThatHasAPrimaryTag)
{
    const EmdfContainer container{test::varied_payloads()};
    const test::Frame frame = frame_with(container, {.kbps = 384});
    // The same container as in the frame. Its tag covers the frame without the editable ranges, so
    // these have to be taken out here too.
    const Bytes body =
        test::emdf_framed(container, test::without_ranges(frame.bytes, frame.editable));
    Extractor extractor;
    test::Random random(4);
    for (int round = 0; round < 400; ++round) {
        // Padding and the length may change without harm, so the payloads are compared.
        Bytes bytes = frame.bytes;
        // Each round starts from the intact body, so damage does not add up.
        test::patch(bytes, frame.skip_field_bit[0], test::with_flipped_bits(body, 3, random));
        if (extractor.process(bytes, true) != PymdStatus::ready) continue;
        if (extractor.state->md_set->config.primary_length == 0) continue;
        // The comparison with the original list works because quick mode leaves offsets and id 30
        // as they were sent.
        EXPECT_EQ(test::serialised(*extractor.state->md_set),
                  test::emdf_payload_list(container).bytes());
    }
    // After all the damaged frames, the same extractor must still accept the intact one.
    EXPECT_EQ(extractor.process(frame.bytes), PymdStatus::ready);
}

TEST(FrameCopy, LeavesOutSegmentsGivenInAnyOrder)
{
    const Bytes frame = test::counting_bytes(200);
    const std::vector<uint16_t> words = test::to_words(frame);
    test::Random random(2);
    for (int round = 0; round < 300; ++round) {
        pymbh_state state;
        zep_omc_int_pymbh_init(state,
                               round % 2 ? CopyByteOrder::stream : CopyByteOrder::native_words);
        std::vector<test::BitRange> ranges;
        for (int i = 0; i < round % 9; ++i) {
            // i is at most 7, so the starts differ in their remainder by 9 and no two ranges begin
            // at the same bit. With a shared start the later range would be ignored, and the
            // reference would leave out too much.
            const int first = random.between(0, 177) * 9 + i;
            const int last = first + random.between(0, 150);
            // last is the final bit left out, while the reference wants the bit after it, limited
            // to the 1600 bits of the frame.
            ranges.push_back({static_cast<size_t>(first), std::min<size_t>(last + 1, 1600)});
            // The second starts where the first does, and so is ignored.
            for (const int end : {last, last + 40}) {
                ASSERT_EQ(zep_omc_int_pymbh_start_excluded_segment(state, first), PymResult::ok);
                // Only one segment can be open at a time. The refused start leaves the open one in
                // place, so the end that follows still succeeds.
                ASSERT_EQ(zep_omc_int_pymbh_start_excluded_segment(state, first),
                          PymResult::no_room);
                ASSERT_EQ(zep_omc_int_pymbh_end_excluded_segment(state, end), PymResult::ok);
            }
        }
        // With no segment open, there is nothing to end.
        ASSERT_EQ(zep_omc_int_pymbh_end_excluded_segment(state, 0), PymResult::no_room);

        std::vector<uint16_t> room(words.size(), 0xFFFF);
        const auto copy = zep_omc_int_pymbh_pack(state, words, room);
        const Bytes expected = test::without_ranges(frame, ranges);
        if (round % 2) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(copy.data());
            ASSERT_EQ(Bytes(bytes, bytes + copy.size_bytes()), expected);
        } else {
            ASSERT_EQ(std::vector(copy.begin(), copy.end()), test::to_words(expected));
        }
    }
}

}  // namespace
}  // namespace omc
