/*
 * Follows object metadata on its way to loudspeaker samples: records are held in time by the
 * framer, translated into the renderer's units, turned into a gain matrix that ramps from update
 * to update, and applied to the audio slots. The gain tests hand parsed records to a small
 * fixture, which processes some slots and exposes the gains reached at their end. State carries
 * over between its runs, so their order matters. The framer, the translator and the mixing
 * function are also called directly with inputs built by hand.
 */
#include "decoder/objects/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "decoder/objects/render/framer.h"
#include "decoder/objects/render/translator.h"
#include "tests/decoder/objects/oamd/records.h"
#include "tests/support/stream/oamd_writer.h"

namespace omc {
namespace {

using test::GuardedMemory;
using test::OamdObject;

constexpr oamdi_init_info kLimits{16, 8};
// The channels of 5.1.2.
enum Channel { kL, kR, kC, kLfe, kLs, kRs, kTsl, kTsr };

// The first number runs from 0 at the left to 1 at the right and the second starts from 0 at the
// front, so these two sit exactly on a speaker and give it a gain of 1.
const OamdObject kLeft{0, 0, 0};
const OamdObject kRight{1, 0, 0};
const OamdObject kSilent{.active = false};

class Renderer {
public:
    // The context is built in memory_, so memory_ has to stay declared before renderer_: members
    // are initialised in declaration order. The matrix is laid out in the body because gains is
    // declared ahead of matrix_, whose storage its rows point into.
    explicit Renderer(fboar_output_mask mask = kOutput512, float time_scale = kTickPerSampleScale)
        : memory_(zep_omc_int_fboar_query_memory(kLimits, mask), 0xFF, 1),
          scratch_(zep_omc_int_fboar_query_scratch(kLimits, mask), 0xFF, 1),
          matrix_(4096),
          renderer_(zep_omc_int_fboar_init(kLimits, mask, memory_.data(), time_scale))
    {
        zep::Carver carver(matrix_.data());
        gains = lay_out_gain_matrix(carver, output_channel_count(mask), kLimits.max_objects);
    }

    // Without metadata time just moves on by the given slots, so a ramp under way continues.
    // Returning the fixture lets a test read a gain in the same expression.
    Renderer& run(const oamdi_ctx* metadata = nullptr, uint32_t slots = 1, uint32_t offset = 0)
    {
        // Four 0xFF bytes read as a float are a NaN, so a gain that depended on scratch left from
        // an earlier call would fail its comparison.
        scratch_.fill(0xFF);
        zep_omc_int_fboar_process(*renderer_, metadata, slots, offset, gains, scratch_.data());
        return *this;
    }

    Renderer& run(const test::OamdScene& scene, uint32_t slots = 1, uint32_t offset = 0)
    {
        // The record is gone when this call returns, so tests that run on without metadata rely on
        // the renderer having kept what it needs from it.
        Record record;
        EXPECT_TRUE(record.parse(test::write_oamd(scene)));
        return run(&*record, slots, offset);
    }

    float gain(Channel channel, uint32_t object = 0) const { return gains.rows[channel][object]; }

    fboar_gain_matrix gains;

private:
    GuardedMemory memory_;
    GuardedMemory scratch_;
    GuardedMemory matrix_;
    fboar_ctx* renderer_;
};

test::OamdScene scene(std::vector<test::OamdUpdate> updates)
{
    // With a bed of 0 there are no bed channels in front, so the first object of an update is
    // column 0 of the matrix.
    return {.updates = std::move(updates), .bed = 0};
}

TEST(Renderer, RendersAProgramWithTheDefaultWarpAndTrim)
{
    Record record;
    ASSERT_TRUE(record.parse(
        test::write_oamd({.updates = {{{{}, {}, {0.5, 0.5, 1}, {1, 0, 0, -6}}}}, .bed = 0x18})));
    // The two bed channels take indices 0 and 1, which makes 2 and 3 the first two dynamic
    // objects. 8192 is a quarter of 32768, the Q15 value of 1: halfway between L and C for the
    // first, and a quarter of the way back for the second.
    record.info(2).render.position = {8192, 0, 0};
    record.info(3).render.position = {0, 8192, 0};
    // Rows are outputs and columns are objects. Column 2 splits into two equal gains of 0.7071,
    // whose squares add up to 1; column 5 shows the -6 dB of its object, 10^(-6/20) = 0.5012.
    const float expected[8][6] = {{0, 0, 0.7071f, 0.6348f}, {0, 0, 0, 0, 0, 0.5012f},
                                  {0, 0, 0.7071f},          {1},
                                  {0, 0.8058f, 0, 0.6348f}, {},
                                  {0, 0, 0, 0, 0.5457f},    {0, 0, 0, 0, 0.5457f}};
    Renderer renderer;
    // Before the first metadata there is no programme, so the matrix has no columns.
    EXPECT_EQ(renderer.run().gains.column_count, 0u);
    ASSERT_EQ(renderer.run(&*record).gains.column_count, 6u);
    ASSERT_EQ(renderer.gains.row_count, 8u);
    for (uint32_t i = 0; i < 8 * 6; ++i) {
        EXPECT_NEAR(renderer.gains.rows[i / 6][i % 6], expected[i / 6][i % 6], 1e-3)
            << i / 6 << " " << i % 6;
    }
}

TEST(Renderer, RampsInEqualStepsAndThenHolds)
{
    Renderer renderer;
    renderer.run(scene({{{kLeft}}}));
    renderer.run(scene({{{kRight}, 0, 512}}));
    // The next slot is run in the loop's increment, so pass n sees the gains n slots after the
    // update. A slot is 64 samples and the ramp 512, which gives 1/8 a slot up to 1 at slot 8.
    // Eighths are exact in a float, hence the exact comparison.
    for (int slot = 1; slot < 200; ++slot, renderer.run()) {
        const float share = std::min(static_cast<float>(slot) / 8, 1.0f);
        ASSERT_EQ(renderer.gain(kR), share) << slot;
        ASSERT_EQ(renderer.gain(kL), 1 - share) << slot;
    }
    // The same ramp at half the tick rate, taken in one call.
    Renderer slow(kOutput512, 1);
    // At this scale a ramp of 256 lasts as long as 512 did above, eight slots, so six of them
    // reach 6/8. The object is new and starts from silence.
    EXPECT_EQ(slow.run(scene({{{kRight}, 0, 256}}), 6).gain(kR), 0.75f);
}

TEST(Renderer, AnUpdateCountsInTheSlotWhereItStarts)
{
    Renderer renderer;
    // With the offset of 63 the updates start at 63 and 191, on the last samples of the first and
    // third slots. A start rounded to the wrong side would show one slot late.
    EXPECT_EQ(renderer.run(scene({{{kLeft}}, {{kRight}, 128}}), 1, 63).gain(kL), 1);
    // This one starts at 224 and leaves the one before it in force until then.
    EXPECT_EQ(renderer.run(scene({{{{0.5, 0, 0}}, 160}})).gain(kL), 1);
    // This slot covers 128 to 191, so the update at 191 has just taken effect; the next slot
    // covers 192 to 255 and takes in the one at 224.
    EXPECT_EQ(renderer.run().gain(kR), 1);
    EXPECT_EQ(renderer.run().gain(kC), 1);
}

TEST(Renderer, CallsOfSeveralSlotsEndWhereSingleSlotsDo)
{
    // The second ramp would last from 384 to 896 but is cut off at 704 by the third, which ends at
    // 1404, within a slot and not on its edge. The longest call below, 24 slots or 1536 samples,
    // spans all of this.
    const auto moving =
        scene({{{kLeft, kRight}, 0, 256}, {{kRight, kLeft}, 384, 512}, {{kLeft, kLeft}, 704, 700}});
    Renderer single;
    single.run(moving);
    for (uint32_t slots = 2; slots <= 24; ++slots) {
        Renderer whole;
        whole.run(moving, slots);
        // Brings the single-slot renderer to the same time as the other: it had run one slot
        // before the loop, and the loop starts at two.
        single.run();
        for (const Channel channel : {kL, kR}) {
            EXPECT_NEAR(whole.gain(channel), single.gain(channel), 1e-6) << slots;
        }
    }
}

TEST(Renderer, NewObjectsFadeInFromSilence)
{
    Renderer renderer;
    renderer.run(scene({{{kLeft, kRight}}}));
    renderer.run(scene({{{kLeft, kSilent}, 0, 256}}));
    // One of four slots into the fade-out, a quarter of the gain is gone.
    EXPECT_EQ(renderer.gain(kR, 1), 0.75f);
    renderer.run(scene({{{kLeft, kRight}, 0, 256}}));
    EXPECT_EQ(renderer.gain(kL, 0), 1);
    // The returning object starts again from 0, not from the 0.75 it still had: one slot of four
    // gives 0.25, where carrying on would give 0.8125.
    EXPECT_EQ(renderer.gain(kR, 1), 0.25f);
    // Going from two objects to one makes a new programme, so even the object that did not move
    // fades in again, 64 of 128 samples so far.
    EXPECT_EQ(renderer.run(scene({{{kLeft}, 0, 128}})).gain(kL), 0.5f);
}

TEST(Renderer, AProgramChangeReachesEveryObject)
{
    const auto with_warp = [](int mode, std::vector<OamdObject> objects) {
        return test::OamdScene{
            .updates = {{std::move(objects)}}, .bed = 0, .untrimmed_warp_mode = mode};
    };
    // Between L and Ls without the warp, on Ls with it.
    const OamdObject side{0, 0.5, 0};
    // Each history leaves the renderer with gains or positions from the old warp mode. The last
    // run repeats the position under mode 1, so gains reused merely because the object has not
    // moved would show as too little on Ls.
    const std::vector<test::OamdScene> histories[] = {
        {with_warp(0, {side, side})},
        {with_warp(0, {side, side}), with_warp(1, {kSilent, kSilent})},  // while none is active
        {with_warp(0, {side, side}), with_warp(1, {side})},              // while the object is away
    };
    for (const auto& history : histories) {
        Renderer renderer;
        for (const test::OamdScene& step : history) renderer.run(step);
        EXPECT_NEAR(renderer.run(with_warp(1, {side, side})).gain(kLs, 1), 1, 1e-4)
            << &history - histories;
    }
}

TEST(Renderer, MixesSlotsByTheGainMatrix)
{
    constexpr uint32_t kObjects = 5, kSpeakers = 3, kOutputs = 4;
    // 37 is not a multiple of four, so a vectorised loop is left with a remainder.
    for (const uint32_t bands : {64u, 37u}) {
        std::vector<test::Signal> audio;
        std::vector<std::array<tqs_cplx*, 2>> slots;
        for (uint32_t i = 0; i < kObjects + kOutputs; ++i) {
            // The outputs are filled with noise as well, so a mix that adds to them or leaves one
            // untouched is noticed.
            audio.push_back(test::noise(2 * bands, 1, i + 1));
            // Only slot 1 has data; the null pointer makes any access to slot 0 stand out.
            slots.push_back({nullptr, reinterpret_cast<tqs_cplx*>(audio.back().data())});
        }
        // Collected only once slots has stopped growing, since a reallocation would move the
        // arrays these pointers lead to.
        std::vector<tqs_cplx**> channels;
        for (auto& channel : slots) channels.push_back(channel.data());
        float rows[kOutputs][kObjects] = {{0.5f, 0, -1, 0.25f, 2}, {}, {0, 0, 0, 0, 1}};
        // The matrix has three rows for four outputs. The fourth has no gains to read and must
        // come out as silence, which the zeros in rows[3] stand for in the sum below.
        float* pointers[] = {rows[0], rows[1], rows[2], nullptr};

        zep_omc_int_fboar_rendering(channels.data(),
                                    {kSpeakers, kObjects, pointers, kOutputs, kObjects},
                                    channels.data() + kObjects, 1, bands);
        for (uint32_t output = 0; output < kOutputs; ++output) {
            for (uint32_t i = 0; i < 2 * bands; ++i) {
                double sum = 0;
                for (uint32_t object = 0; object < kObjects; ++object) {
                    sum += double{rows[output][object]} * audio[object][i];
                }
                ASSERT_NEAR(audio[kObjects + output][i], sum, 1e-6) << output << " " << i;
            }
        }
    }
}

TEST(Renderer, SurvivesDamagedPayloadsOnAnyLayout)
{
    test::Random random(3);
    Record original, damaged;
    int accepted = 0;
    for (int layout = 0; layout < 60; ++layout) {
        // Combining two random numbers with AND leaves each of the 19 mask bits set about one time
        // in four, which favours sparse layouts. One renderer lives through all 100 rounds, so
        // whatever a damaged record does to its state meets the records that follow.
        Renderer renderer(layout % 2 == 0 ? kOutput512 : random.next() & random.next() & 0x7FFFF);
        for (int round = 0; round < 100; ++round) {
            randomise(*original, random);
            const bool is_good =
                damaged.parse(test::with_flipped_bits(serialize(*original), 3, random));
            accepted += is_good;
            renderer.run(is_good ? &*damaged : nullptr, random.between(1, 40),
                         random.between(0, 63));
            for (uint32_t row = 0; row < renderer.gains.row_count; ++row) {
                // +15 dB of gain, +6 dB of trim and +3 dB from folding the rears.
                for (const float gain : renderer.gains.row(row)) ASSERT_LT(std::abs(gain), 16);
            }
        }
    }
    // Out of 6000 rounds; with too few accepted payloads the loop would prove little about damaged
    // metadata.
    EXPECT_GT(accepted, 1000);
}

TEST(OamdFramer, KeepsTheTwoNewestRecordsForOneWindow)
{
    GuardedMemory memory(zep_omc_int_oamd_framer_query_memory(kLimits, 2));
    oamd_framer& framer = *zep_omc_int_oamd_framer_init(kLimits, 2, 10240, memory.data());
    Record record;
    ASSERT_TRUE(record.parse(test::write_oamd(scene({{{kLeft}, 0, 100}}))));
    const auto last_update = [&](int32_t tick, uint32_t window = 10240) {
        // -1 means that no update was found.
        int32_t start = -1;
        zep_omc_int_oamd_framer_last_update_sample(framer, tick, window, start);
        return start;
    };
    for (const int32_t origin : {10, 20, 30}) zep_omc_int_oamd_framer_add(framer, *record, origin);
    // The framer holds two records, so the third add pushed out the one at 10, and 20 is still to
    // come.
    EXPECT_EQ(last_update(19), -1);
    EXPECT_EQ(last_update(29), 20);
    // The newest start, 30, is 11 before the tick and so outside a window of 10.
    EXPECT_EQ(last_update(41, 10), -1);
    EXPECT_EQ(zep_omc_int_fboar_get_next_endpoint(framer, 192, 0.5f, 0.5f), 128u);

    zep_omc_int_oamd_framer_add(framer, *record, 0);
    // The record added last decides, although the one at 30 starts later.
    EXPECT_EQ(last_update(50), 0);
    zep_omc_int_oamd_framer_progress_time(framer, 10239);
    // Moving time on shifts the stored starts back. At an age of 10239 the record is still inside
    // the window of 10240; one more sample puts it out.
    EXPECT_EQ(last_update(0), -10239);
    zep_omc_int_oamd_framer_progress_time(framer, 1);
    EXPECT_EQ(last_update(0), -1);
}

TEST(OamdTranslator, TurnsCodesIntoTheRenderersUnits)
{
    Record record;
    zep_omc_int_oamdi_set_prog_assign(
        *record,
        {.dynamic_object_count = 2, .bed_count = 2, .bed_masks = {0x4, 0x400}, .isf_index = 2});
    // The block starts at 4 + 3 * 32 = 100 and its ramp of 50 ends at 150. So a read at 99 finds
    // nothing, and one at 110 has 40 left.
    zep_omc_int_oamdi_set_md_update_info(
        *record, {.sample_offset = 4, .block_count = 1, .updates = {{{3, 50}}}});
    oamdi_obj_info info{
        false,
        99,
        1536,
        {.position = {1, 2, 3}, .zone = 1, .size_mode = SizeMode::uniform, .size = {7}}};
    zep_omc_int_oamdi_set_obj_info_blk(*record, 10, 0, info);
    // Object 11 differs from 10 by these flags: it becomes a point without size and keeps its
    // height of 3, while object 10 is flattened to 0.
    info.render.snap = info.render.elevation = true;
    zep_omc_int_oamdi_set_obj_info_blk(*record, 11, 0, info);
    zep_omc_int_oamdi_set_has_oa_element_headphone(*record, true);
    record->headphone.set(2, 0, {0, true});
    zep_omc_int_oamdi_set_has_oa_element_dimensional_trim(*record, true);
    record->trim.automatic[4] = false;
    // The first two codes come out one higher, 0 as 1 and 15 as 16; kNoTrim becomes 0 and the last
    // two values pass unchanged.
    record->trim.configs[4] = {0, 15, kNoTrim, -3, 5};
    record->trim.bypass[11] = true;
    zep_omc_int_oamdi_set_has_oa_element_bed_object(*record, true);
    record->bed.active = true;
    record->bed.mix.centre = 0;
    record->bed.mix.lfe = 31;

    std::array<oari_obj_input, 16> objects;
    oari_prog_input program;
    uint32_t remaining = 0, duration = 0;
    EXPECT_EQ(zep_omc_int_oamd_trans_read_oamdi(*record, 99, remaining, duration, program, objects),
              0u);
    // Objects come in a fixed order: the two bed channels at 0 and 1, the intermediate spatial
    // format at 2 to 9, the dynamic objects at 10 and 11.
    ASSERT_EQ(
        zep_omc_int_oamd_trans_read_oamdi(*record, 110, remaining, duration, program, objects),
        12u);
    EXPECT_EQ(remaining, 40u);

    EXPECT_EQ(program.bed_mask, 0x404u);
    EXPECT_EQ(program.trim_mode, TrimMode::manual);
    EXPECT_EQ(program.trims[4], (LayoutTrim{true, 1, 16, 0, -3, 5}));
    // Against the 4096 in the same list, 2900 is -3 dB and 5786 is +3 dB.
    const HeightMix<int32_t> height{{0, 2900, 0}, {0, 2900}};
    EXPECT_EQ(program.bed_mix,
              (BedMixGains{5786, 2900, 217, 4096, 2900, height, height, height, 2900}));

    EXPECT_EQ(objects[1], (oari_obj_input{.type = ObjectType::mixed_bed_channel,
                                          .active = true,
                                          .channel_id = 11,
                                          .head_tracking = true,
                                          .headphone_mode = 2}));
    EXPECT_EQ(objects[9], (oari_obj_input{.type = isf_type(1), .active = true, .channel_id = 12}));
    EXPECT_EQ(objects[10], (oari_obj_input{.type = ObjectType::extended,
                                           .active = true,
                                           .gain = 99,
                                           .position = {1, 2, 0},
                                           .zone_mask_index = 3,
                                           .size = {7, 7, 7},
                                           .priority_index = 2,
                                           .head_tracking = true,
                                           .headphone_mode = 2}));
    EXPECT_EQ(objects[11], (oari_obj_input{.type = ObjectType::point,
                                           .active = true,
                                           .gain = 99,
                                           .trim_bypass = true,
                                           .position = {1, 2, 3},
                                           .zone_mask_index = 3,
                                           .elevation = true,
                                           .snap = true,
                                           .head_tracking = true,
                                           .headphone_mode = 2}));
}

}  // namespace
}  // namespace omc
