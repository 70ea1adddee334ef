// Sizing, opening, parameters, and the buffers that processing asks for.
#include <algorithm>
#include <functional>
#include <string_view>

#include "decoder/api/state/instance.h"
#include "tests/decoder/api/decoder_rig.h"

namespace test {
namespace {

// Takes the parameters by value, so a table row can vary one field of a shared configuration
// without altering it for the other rows.
omc_init_params changed(omc_init_params params, int32_t omc_init_params::*field, int32_t value)
{
    params.*field = value;
    return params;
}

// A negative result stands for a refusal.
int32_t get_output(const Decoder& decoder, int output, int id)
{
    int32_t value = 0;
    int32_t size = 0;
    const int32_t result = zepi_omc_getoutparam(decoder.instance(), output, id, &value, &size);
    return result == ZEPI_OMC_OK && size == 4 ? value : -result;
}

// Uses the same convention as get_output(): a refusal with 1003 comes back as -1003.
int32_t get_process(const Decoder& decoder, int id)
{
    int32_t value = 0;
    int32_t size = 0;
    const int32_t result = zepi_omc_getprocessparam(decoder.instance(), id, &value, &size);
    return result == ZEPI_OMC_OK && size == 4 ? value : -result;
}

TEST(Setup, ReportsVersionAndLatency)
{
    omc_version version;
    // The 1473 of mode 1 is the delay that the PCM object test expects, 1217 samples plus a block
    // of 256. Mode 9 is answered like mode 2 and not refused.
    for (const auto& [mode, latency] : {std::pair(0, 288u), {1, 1473u}, {2, 1184u}, {9, 1184u}}) {
        ASSERT_EQ(zepi_omc_query(&version, mode), ZEPI_OMC_OK);
        EXPECT_EQ(version.latency, latency);
    }
    // The numbers and the text are separate fields with different contents, so a change to one
    // does not show in the other.
    EXPECT_EQ(std::tuple(version.major, version.minor, version.revision), std::tuple(1u, 11u, 4u));
    EXPECT_STREQ(version.version_text, "1.16.1");
    EXPECT_TRUE(std::string_view(version.compiler_text).starts_with("GCC, version "));
}

TEST(Setup, RefusesConfigurationsThatCannotRun)
{
    struct Case {
        omc_init_params params;
        // The two calls may disagree. Where query is 0, the sizes are given out and only
        // zepi_omc_init refuses, so a successful query does not promise that the configuration
        // will open.
        int32_t query;
        int32_t init;
    };
    const omc_init_params rendered = with_outputs({8}, 0, ZEPI_OMC_MODE_RENDERED_QMF);
    const Case cases[]{
        {with_outputs({}), 1004, 1004},
        {with_outputs({9}), 1004, 1004},
        {with_outputs({8, 7}), 1004, 1004},
        {with_outputs({0}), 1004, 1004},
        {with_outputs({6}, 2), 1004, 1004},
        {changed(with_outputs({6}), &omc_init_params::num_outputs, 9), 1004, 1004},
        {with_outputs({6}, 0, ZEPI_OMC_MODE_OBJECTS_PCM), 1032, 1032},
        {with_outputs({8, 6}, 0, ZEPI_OMC_MODE_OBJECTS_QMF), 1032, 1032},
        {changed(rendered, &omc_init_params::process_mode, 5), 1004, 1004},
        {changed(rendered, &omc_init_params::object_config, 0), 1004, 1004},
        {changed(rendered, &omc_init_params::object_config, 1), 0, 1003},
        {with_outputs({6}, 0, 7), 0, 1004},
        {with_outputs({}, 0, ZEPI_OMC_MODE_DECODE_AND_CONVERT), 0, 1003},
        {changed(with_outputs({6}), &omc_init_params::dual_input, 1), 0, 1004},
    };
    // One block can stand for both memories because every row is refused.
    const GuardedMemory block(1 << 21);
    for (const Case& it : cases) {
        SCOPED_TRACE(&it - cases);
        omc_mem_sizes sizes;
        EXPECT_EQ(zepi_omc_query_init_mem(&it.params, &sizes), it.query);
        EXPECT_EQ(zepi_omc_init(&it.params, block.data(), block.data()), it.init);
    }
}

// The slack in the dynamic size does not excuse a block off its boundary, and a refused block is
// still the caller's: nothing in it may be cleared.
TEST(Setup, RefusesABlockOffItsBoundaryAndLeavesItAsItWas)
{
    const omc_init_params rendered = with_outputs({8}, 0, ZEPI_OMC_MODE_RENDERED_QMF);
    omc_mem_sizes sizes;
    ASSERT_EQ(zepi_omc_query_init_mem(&rendered, &sizes), ZEPI_OMC_OK);
    // Looks for the byte that both blocks are filled with below, over their full size, so a single
    // cleared byte is enough to fail.
    const auto untouched = [](const GuardedMemory& block) {
        const auto* bytes = block.data<uint8_t>();
        return std::all_of(bytes, bytes + block.size(), [](uint8_t byte) { return byte == 0xFF; });
    };
    // None of these is a multiple of 32. The 16 shows that a boundary good enough for many vector
    // types does not suffice here.
    for (const size_t offset : {1, 8, 16, 31}) {
        // Only one block is off at a time, which shows that each of the two is checked by itself.
        for (const bool is_static_off : {true, false}) {
            SCOPED_TRACE(testing::Message() << offset << (is_static_off ? " static" : " dynamic"));
            const GuardedMemory memory(sizes.omcStatic, 0xFF, is_static_off ? offset : 0);
            const GuardedMemory scratch(sizes.omcDynamic, 0xFF, is_static_off ? 0 : offset);
            EXPECT_EQ(zepi_omc_init(&rendered, memory.data(), scratch.data()),
                      ZEPI_OMC_ERR_ALIGNMENT);
            EXPECT_TRUE(untouched(memory));
            EXPECT_TRUE(untouched(scratch));
        }
    }
}

TEST(Setup, OpensByModulesInTheModeThatTheyMake)
{
    // The object mode of the query parameters decides the process mode: 0, 1 and 2 become 2, 3 and
    // 4.
    for (const auto& [object_mode, process_mode] : {std::pair(0, 2), {1, 3}, {2, 4}}) {
        const omc_query_params params{1, 1, {8}, 0, 0, object_mode, 0, 0};
        omc_mem_sizes sizes;
        ASSERT_EQ(zepi_omc_query_mem(&params, &sizes), ZEPI_OMC_OK);
        const GuardedMemory instance(sizes.omcStatic);
        const GuardedMemory scratch(sizes.omcDynamic);
        ASSERT_EQ(zepi_omc_open(&params, instance.data(), scratch.data()), ZEPI_OMC_OK);
        // The static block itself holds the context, so its parameters can be read there once the
        // open has succeeded.
        EXPECT_EQ(instance.data<omc_ctx>()->params.process_mode, process_mode);
        EXPECT_EQ(zepi_omc_close(instance.data<omc_ctx>()), ZEPI_OMC_OK);
    }
}

TEST(Setup, EveryProcessModeStaysInsideItsBlocks)
{
    // Substream 1 makes this a second program beside the 5.1 stream, which gives the associated
    // outputs something to decode.
    StreamConfig second{.acmod = 7, .lfe = true, .kbps = 384, .substreamid = 1};
    // Interleaving puts the frames that belong to the same time together: the 5.1 frame, its
    // dependent substream, then the second program.
    const Bytes stream =
        interleaved({tone_frames(kStream5_1, 3), tone_frames(dependent_stream(0x1A00, 6), 3),
                     tone_frames(second, 3)});
    for (const omc_init_params& params :
         {with_outputs({8, 6, 6, 2}, 2), with_outputs({6}, 1), with_outputs({}, 0, 1),
          with_outputs({8}, 0, 1), with_outputs({6, 6}, 1, 2), with_outputs({8}, 0, 3),
          with_outputs({8}, 0, 4), with_outputs({8}, 0, 6)}) {
        for (const bool is_planar : {true, false}) {
            Decoder decoder(params);
            decoder.set_format(TQS_DATA_INT32, is_planar);
            decoder.play_to_end(stream);
            // Is 1 for each mode that decodes and 0 for pure conversion, where neither blocks nor
            // written outputs may be reported.
            const uint32_t plays = params.process_mode != ZEPI_OMC_MODE_CONVERT;
            EXPECT_EQ(decoder.last().blocks, 6 * plays);
            for (int i = 0; i < params.num_outputs; ++i)
                EXPECT_EQ(decoder.last().written[i], plays);
        }
    }
}

TEST(Setup, ProcessingRefusesBuffersThatDoNotSuitTheMode)
{
    struct Case {
        omc_init_params params;
        // Runs on a decoder that is otherwise ready, so the one thing it breaks is the only ground
        // for a refusal.
        std::function<void(Decoder&)> spoil;
        int32_t result;
    };
    // Takes the pointer by reference in order to move the decoder's own. Sixteen bytes leave it
    // non-null but off the 32-byte boundary, which gives 1025, whereas a missing buffer gives
    // 1004.
    const auto shift = [](void*& pointer) { pointer = static_cast<char*>(pointer) + 16; };
    const omc_init_params two = with_outputs({6, 6}, 0, ZEPI_OMC_MODE_DECODE_AND_CONVERT);
    const omc_init_params qmf = with_outputs({8}, 0, ZEPI_OMC_MODE_OBJECTS_QMF);
    const Case cases[]{
        {two, [](Decoder& it) { it.descriptors[1].data_type = TQS_DATA_INT64; }, 1036},
        {two, [](Decoder& it) { it.descriptors[0].data_type = TQS_DATA_DOUBLE; }, 1004},
        {two, [](Decoder& it) { it.descriptors[1].data = nullptr; }, 1004},
        {two, [](Decoder& it) { it.out.outputs = nullptr; }, 1004},
        {two, [](Decoder& it) { it.out.ac3_buffer = nullptr; }, 1004},
        {two, [&](Decoder& it) { shift(it.descriptors[0].data[0]); }, 1025},
        {two, [&](Decoder& it) { shift(it.out.ac3_buffer->data[0]); }, 1025},
        {qmf, [](Decoder& it) { it.out.obj_buffer = nullptr; }, 1004},
        {qmf, [&](Decoder& it) { shift(it.out.obj_buffer); }, 1025},
        {qmf, [](Decoder& it) { it.set_output(0, ZEPI_OMC_OUTCTL_OUTMODE_ID, 7); }, 1003},
        {qmf, [](Decoder& it) { it.set_output(0, ZEPI_OMC_OUTCTL_OUTLFEON_ID, 0); }, 1003},
    };
    const Bytes stream = joined(tone_frames({}, 2));
    for (const Case& it : cases) {
        Decoder decoder(it.params);
        it.spoil(decoder);
        std::span<const uint8_t> bytes = stream;
        // The input has to be there first, so that the call gets as far as looking at the buffers.
        ASSERT_TRUE(decoder.feed(bytes));
        EXPECT_EQ(zepi_omc_processtimeslice(decoder.instance(), &decoder.out), it.result)
            << &it - cases;
        // A refused slice must report no blocks, or a caller would go on to read output that was
        // not written.
        EXPECT_EQ(decoder.out.blocks, 0u);
    }
}

TEST(Parameters, RefuseWhatTheInstanceCannotServe)
{
    // Four decoders that differ in channels, process mode and mixer, since the same identifier and
    // value can be fine for one and refused by another.
    Decoder narrow(with_outputs({6}));
    Decoder wide(with_outputs({8, 6}, 1, ZEPI_OMC_MODE_CONVERT));
    Decoder mixing(changed(with_outputs({8, 6}, 1), &omc_init_params::mixer, 1));
    Decoder objects(with_outputs({8}, 0, ZEPI_OMC_MODE_RENDERED_QMF));
    // Stands in the output column for a process parameter. It differs from -1, which one row uses
    // as an output index that has to be refused.
    constexpr int kProcess = -9;
    struct Case {
        Decoder& decoder;
        int output, id, value, result;
    };
    // For parameter 0 the wide decoder takes 28 but refuses 9 and 29 with 1004, as values that do
    // not exist for it. The narrow one answers 21 with 1003. With the mixer on, the tested values
    // get 1035 on either output, even 0 and -1.
    const Case cases[]{
        {narrow, 0, 0, -1, 1004},
        {narrow, 0, 0, 21, 1003},
        {wide, 1, 0, 13, 1003},
        {wide, 0, 0, 9, 1004},
        {wide, 0, 0, 29, 1004},
        {wide, 0, 0, 28, 0},
        {mixing, 0, 0, 19, 1035},
        {mixing, 1, 0, 0, 1035},
        {mixing, 0, 0, -1, 1035},
        {narrow, 1, 1, 1, 1004},
        {narrow, -1, 1, 1, 1004},
        {narrow, 0, 11, 0, 1003},
        {narrow, 0, 2, 7, 0},
        {objects, 0, 2, 4, 1004},
        {narrow, 0, 5, 101, 1004},
        {narrow, 0, 7, -1, 1004},
        {wide, 0, 10, 2, 1004},
        {narrow, 0, 10, 2, 0},
        {narrow, kProcess, 0, 2, 1003},
        {narrow, kProcess, 0, 3, 1003},
        {narrow, kProcess, 0, 7, 1004},
        {wide, kProcess, 0, 2, 0},
        {objects, kProcess, 0, 4, 1003},
        {objects, kProcess, 0, 0, 1003},
        {objects, kProcess, 0, 6, 0},
        {narrow, kProcess, 1, 0, 1003},
        {narrow, kProcess, 5, 0, 1003},
        {narrow, kProcess, 6, 4, 1004},
        {narrow, kProcess, 7, 1, 1004},
        {wide, kProcess, 7, 1, 0},
        {narrow, kProcess, 12, -33, 1004},
        {objects, kProcess, 13, 1, 1003},
        {narrow, kProcess, 15, 0, 1003},
    };
    for (const Case& it : cases) {
        // The sentinel chooses the setter, and the output column is otherwise passed on as it is.
        const int32_t result = it.output == kProcess
                                   ? it.decoder.try_process(it.id, it.value)
                                   : it.decoder.try_output(it.output, it.id, it.value);
        EXPECT_EQ(result, it.result) << &it - cases;
    }
    // Eight bytes wide, so that a size of 8 still describes real memory. The refusals must come
    // from the size: one call claims 8 bytes and the other 2.
    const int64_t zero = 0;
    EXPECT_EQ(zepi_omc_setoutparam(narrow.instance(), 0, 1, &zero, 8), ZEPI_OMC_ERR_VALUE_SIZE);
    EXPECT_EQ(zepi_omc_setprocessparam(narrow.instance(), 2, &zero, 2), ZEPI_OMC_ERR_VALUE_SIZE);
    EXPECT_EQ(get_process(narrow, ZEPI_OMC_CTL_ERRORFRAME_ID), -1003);
    EXPECT_EQ(get_process(narrow, ZEPI_OMC_CTL_RESERVED_ID), -1003);
    EXPECT_EQ(get_process(Decoder(with_outputs({}, 0, 1)), ZEPI_OMC_CTL_CONCEAL_ID), -1003);
    EXPECT_EQ(get_output(narrow, 1, 0), -1004);
    // The setting itself goes through, but reading it back straight away, with no slice processed
    // in between, still gives 0.
    objects.set_process(ZEPI_OMC_CTL_PCMPROTECTION_ID, 1);
    EXPECT_EQ(get_process(objects, ZEPI_OMC_CTL_PCMPROTECTION_ID), 0);
}

TEST(Parameters, ReachTheModulesWithTheNextSlice)
{
    Decoder decoder(changed(with_outputs({6, 6}, 1, 2), &omc_init_params::assoc_decorr_off, 1));
    // The position in the array is the parameter's identifier, so the third entry, 5, goes to
    // parameter 2.
    const int output_values[]{3, 1, 5, 2, 3, 10, 20, 30, 1, 1, 2};
    for (int id = 0; id < 11; ++id) decoder.set_output(0, id, output_values[id]);
    decoder.set_output(1, ZEPI_OMC_OUTCTL_DECORRMODE_ID, 1);
    const std::pair<int, int> process_values[]{{2, 0},  {3, 12}, {4, 1},   {6, 3},  {8, 0}, {9, 1},
                                               {10, 2}, {11, 1}, {12, -7}, {13, 1}, {14, 1}};
    for (const auto& [id, value] : process_values) decoder.set_process(id, value);
    // Until a slice has been processed, the getters go on reporting the values from before the
    // calls above.
    EXPECT_EQ(get_output(decoder, 0, ZEPI_OMC_OUTCTL_DRCCUT_ID), 100);
    EXPECT_EQ(get_process(decoder, ZEPI_OMC_CTL_CONCEAL_ID), 1);

    // A single zero byte is no frame, yet processing it is enough to bring the new parameters into
    // force.
    decoder.play(Bytes{0});
    for (int id = 0; id < 11; ++id) EXPECT_EQ(get_output(decoder, 0, id), output_values[id]) << id;
    for (const auto& [id, value] : process_values) EXPECT_EQ(get_process(decoder, id), value) << id;
    // No entry in the table has the value 9, so this is a parameter that the test left alone, and
    // it has to keep its own value.
    EXPECT_EQ(get_process(decoder, ZEPI_OMC_CTL_DRCMODEBOOST_ID), 9);
    // The second output was given 1 as well, but the decoder was opened with assoc_decorr_off, so
    // it still reads 0.
    EXPECT_EQ(get_output(decoder, 1, ZEPI_OMC_OUTCTL_DECORRMODE_ID), 0);
}

TEST(Parameters, AChangeOfLayoutFadesOutFirst)
{
    const Frames frames = tone_frames(kStream5_1, 8);
    Decoder decoder(with_outputs({6}));
    decoder.play(joined({frames.begin(), frames.begin() + 3}));
    // Set between two slices, so the first three frames play in the old layout and the change has
    // to take hold with the fourth.
    decoder.set_output(0, ZEPI_OMC_OUTCTL_OUTMODE_ID, 3);
    decoder.play(joined({frames.begin() + 3, frames.end()}));
    // Six bits are set in 0xF801 and four in 0xE001: the two surround channels go, while the three
    // fronts and the LFE stay.
    EXPECT_EQ(decoder.slices[2].chanmap[0], 0xF801u);
    EXPECT_EQ(decoder.slices[3].chanmap[0], 0xE001u);
    // Sixteen samples centred 32 samples into the fourth slice, where the fade has to have reached
    // near silence. A switch without a fade would leave the tone at its level there.
    const Samples around_change = Samples(decoder.pcm[0][2]).subspan(3 * kSliceLength + 32 - 8, 16);
    EXPECT_LT(peak(around_change), 0.001);
    EXPECT_EQ(tones_of(decoder.pcm[0])[2], 1);
}

TEST(Parameters, TheDecorrelatorFollowsFormatAndLayout)
{
    const StreamConfig bed{.acmod = 7, .kbps = 448, .metadata = {.addbsi = {1}}};
    // The same coding mode and bitrate as bed, but with an EMDF payload of id 14 in place of the
    // additional bitstream information. That alone takes the decorrelator from on to off for
    // output mode 7.
    const StreamConfig with_joc{
        .acmod = 7, .kbps = 448, .emdf = EmdfContainer{.payloads = {{.id = 14, .bytes = {1}}}}};
    struct Case {
        StreamConfig config;
        // A dependent_map of 0 means that no dependent substream is added.
        int dependent_map, output_mode, decorrelator_mode;
        bool is_on;
    };
    // The first row is the plain case that is on. The 44100 Hz, AC-3 and three-block rows keep its
    // output and decorrelator modes and are off because of the stream format. The bed rows hold
    // the stream fixed and vary the two modes instead: with decorrelator mode 2, output mode 7 is
    // off but 2 is on.
    const Case cases[]{
        {{}, 0, 2, 1, true},
        {{}, 0, -1, 1, true},
        {{}, 0, 1, 1, false},
        {{.sample_rate = 44100}, 0, 2, 1, false},
        {{.syntax = Syntax::ac3}, 0, 2, 1, false},
        {{.kbps = 384, .blocks = 3}, 0, 2, 1, false},
        {{.acmod = 3}, 0, 7, 1, false},
        {bed, 0, 7, 1, true},
        {bed, 0, 6, 1, false},
        {bed, 0, 16, 1, false},
        {bed, 0, 7, 2, false},
        {bed, 0, 2, 2, true},
        {with_joc, 0, 7, 1, false},
        {bed, 0x1A00, 21, 1, true},
        {bed, 0xA010, 19, 1, false},
    };
    for (const Case& it : cases) {
        Decoder decoder(with_outputs({8}));
        // Both parameters are set before any input, because they take effect with the next slice
        // and only one is played here.
        decoder.set_output(0, ZEPI_OMC_OUTCTL_OUTMODE_ID, it.output_mode);
        decoder.set_output(0, ZEPI_OMC_OUTCTL_DECORRMODE_ID, it.decorrelator_mode);
        Frames frames = tone_frames(it.config, 1);
        // The dependent frame has to follow the independent one that it extends.
        if (it.dependent_map != 0)
            frames.push_back(tone_frames(dependent_stream(it.dependent_map, 6), 1)[0]);
        decoder.play_to_end(joined(frames));
        // Read from the instance itself, so the test depends on the internal layout of outputs,
        // bed and decorrelator.
        EXPECT_EQ(decoder.instance()->outputs[0].bed->decorrelator->is_enabled, it.is_on)
            << &it - cases;
    }
}

}  // namespace
}  // namespace test
