/*
 * Covers rational time arithmetic and the transcoding of metadata sets onto another frame grid.
 * The Transcoder fixture holds the frames, description, arena and writer; run() passes them on
 * with the given sets, and ids_after() reduces the outputs to payload ids. An input is a frame
 * index with a set, and a payload's offset counts from the start of that frame. Tests change the
 * fixture between runs, so later checks build on earlier changes.
 */
#include <gtest/gtest.h>

#include "decoder/metadata/transcode/retime.h"
#include "tests/decoder/metadata/fixtures.h"

namespace omc {
namespace {

using test::EmdfPayload;
using Ids = std::vector<uint64_t>;

constexpr int64_t kOne = 1;

// Exposes the stored terms, not the value, so that 2/4 would not pass for 1/2.
std::pair<int64_t, uint64_t> terms(const pym_time& time)
{
    return {time.numerator, time.denominator};
}

TEST(RationalTime, IsExactUntilItOverflows)
{
    // The third row is -1029/7056000 + 480/7056000 = -549/7056000, reduced by 9. In the fourth the
    // exact numerator would be 2^63, one above INT64_MAX, and from there on the sums are inexact:
    // in the fifth, -2^63 and 17 are both divided by 16, giving -2^59 and 1.
    const struct {
        pym_time a, b, sum;
    } cases[]{{{1, 3}, {1, 6}, {1, 2}},
              {{2, 4}, {-1, 2}, {0, 1}},
              {{-7, 48000}, {3, 44100}, {-61, 784000}},
              {{kOne << 62, 3}, {kOne << 62, 3}, {19 * (kOne << 58), 3}},
              {{INT64_MIN, 17}, {0, 1}, {-(kOne << 59), 1}},
              {{16, (1ull << 33) + 1}, {1, 1ull << 33}, {17, 1ull << 33}}};
    for (const auto& c : cases) {
        pym_time sum = c.a;
        zep_omc_int_pym_time_add(sum, c.b);
        EXPECT_EQ(terms(sum), terms(c.sum));
        pym_time difference = c.a;
        // Subtracting the negated term must give the same sum. No b here is INT64_MIN, which could
        // not be negated.
        zep_omc_int_pym_time_subtract(difference, {-c.b.numerator, c.b.denominator});
        EXPECT_EQ(terms(difference), terms(c.sum));
    }

    pym_time large{-(kOne << 61) - 1, 96000};
    EXPECT_TRUE(zep_omc_int_pym_time_lt(large, {-(kOne << 60), 48000}));
    EXPECT_TRUE(zep_omc_int_pym_time_gt({1, UINT64_MAX}, large));
    EXPECT_TRUE(zep_omc_int_pym_time_le(large, large) && zep_omc_int_pym_time_ge(large, large));
    // Half of -2^61 - 1 lies between two integers and goes toward zero.
    zep_omc_int_pym_time_convert(large, 48000);
    EXPECT_EQ(terms(large), terms({-(kOne << 60), 48000}));
}

// Four input frames of 1024 samples at 48 kHz. The output frame, at half that rate, covers their
// samples 1124 to 2659.
class Transcoder : public testing::Test {
protected:
    PymResult run(std::initializer_list<InputSet> inputs)
    {
        return zep_omc_int_pym_get_transcoded_md(writer_.handle, description, inputs, outputs,
                                                 arena.memory);
    }

    std::vector<Ids> ids_after(std::initializer_list<InputSet> inputs)
    {
        EXPECT_EQ(run(inputs), PymResult::ok);
        std::vector<Ids> ids;
        for (const pym_md_set* set : outputs) ids.push_back(test::ids_of(*set));
        return ids;
    }

    std::vector<FrameTiming> frames{4, {48000, 1024}};
    // The last two times differ by 562/24000 s, which is 1124 samples at 48 kHz. frames has to be
    // declared first, because members are initialised in that order.
    pym_transcode_desc description{0, {24000, 768}, frames, {24562, 24000}, {1, 1}};
    test::Arena arena{32768};
    std::span<pym_md_set*> outputs;

private:
    test::Framework writer_{PymMode::write};
};

TEST_F(Transcoder, MovesOffsetsAndDurationsOntoTheOutputGrid)
{
    const test::Set set(
        {{.id = 1, .smploffst = 99},
         {.id = 2, .smploffst = 100},
         {.id = 3, .bytes = {4, 5}, .smploffst = 611, .duration = 1001, .groupid = 3},
         {.id = 4, .smploffst = 612},
         {.id = 5, .smploffst = UINT64_MAX}},
        1);
    // Frame 1 starts at sample 1024, so offset 99 is one sample early and 100 becomes 0; 611 gives
    // (1635 - 1124) / 2 = 255, rounded down. In frame 2, 611 is sample 2659, the last one inside.
    // The sets go in backwards, yet the earlier frame comes out first.
    ASSERT_EQ(ids_after({{3, &set}, {2, &set}, {1, &set}, {0, &set}}),
              (std::vector<Ids>{{2, 3, 4}, {1, 2, 3}}));
    const test::Set expected(
        {{.id = 2, .smploffst = 0},
         {.id = 3, .bytes = {4, 5}, .smploffst = 255, .duration = 500, .groupid = 3},
         {.id = 4, .smploffst = 256}},
        1);
    EXPECT_EQ(test::serialised(*outputs[0]), test::serialised(expected));
    EXPECT_EQ(outputs[1]->payloads[2]->smploffst, 767u);

    // Sizes below what the successful run used, tried in steps of 8 bytes, have to end in no_room.
    const uint64_t needed = arena.memory.used;
    for (arena.memory.size = 0; arena.memory.size < needed; arena.memory.size += 8) {
        ASSERT_EQ(run({{1, &set}, {2, &set}}), PymResult::no_room);
    }
}

TEST_F(Transcoder, DuplicatesOnlyWhatAsksForIt)
{
    const std::vector<EmdfPayload> payloads{
        {.id = 1},
        {.id = 2, .frame_aligned = true, .create_duplicate = true},
        {.id = 3, .frame_aligned = true, .create_duplicate = true, .remove_duplicate = true},
        {.id = 4, .frame_aligned = true, .remove_duplicate = true},
        {.id = 4, .frame_aligned = true, .remove_duplicate = true},
        {.id = 5, .discard_unknown_payload = true}};
    const test::Set set(payloads);
    const test::Set other_key(payloads, 1);
    // Offset 0 of frame 1 lies before the output frame, and only 2 and 3 ask to be duplicated from
    // there. That 3 makes the one in frame 2 a duplicate, but not the one under the other key. Of
    // the two 4s one stays.
    EXPECT_EQ(ids_after({{1, &set}, {2, &set}, {2, &other_key}}),
              (std::vector<Ids>{{2, 3}, {1, 2, 4}, {1, 2, 3, 4}}));

    // The list of kinds holds 127; a later kind is not recognised again.
    std::vector<EmdfPayload> kinds;
    for (uint64_t id = 1; id <= 128; ++id)
        kinds.push_back({.id = id, .frame_aligned = true, .remove_duplicate = true});
    const test::Set many(kinds);
    EXPECT_EQ(ids_after({{2, &many}, {2, &many}}).at(1), Ids{128});

    const test::Set empty({}, 1);
    EXPECT_EQ(ids_after({{2, &empty}}), std::vector<Ids>{Ids{}});
    EXPECT_EQ(outputs[0]->config.key_id, 1u);
    // A single empty set is carried over with its key; two of them leave nothing.
    EXPECT_TRUE(ids_after({{2, &empty}, {2, &empty}}).empty());
}

TEST_F(Transcoder, DropsWhatForbidsTheProcessingAndChecksItsInput)
{
    const test::Set set({{.id = 1, .proc_allowed = 0},
                         {.id = 2, .proc_allowed = 1},
                         {.id = 3, .proc_allowed = 2},
                         {.id = 4, .proc_allowed = 3}});
    // A rule of 0 allows just processing 0, a rule of 1 also 1, a rule of 2 still allows 15, and 3
    // also 16.
    const std::pair<uint32_t, Ids> cases[]{
        {0, {1, 2, 3, 4}}, {1, {2, 3, 4}}, {2, {3, 4}}, {15, {3, 4}}, {16, {4}}};
    for (const auto& [processing, ids] : cases) {
        description.processing = processing;
        EXPECT_EQ(ids_after({{2, &set}}).at(0), ids);
    }
    const test::Set unknown_rule({{.proc_allowed = 4}});
    EXPECT_EQ(run({{2, &unknown_rule}}), PymResult::unsupported);
    EXPECT_EQ(run({{4, &set}}), PymResult::bad_argument);
    // The set belongs to frame 2, but the rates of the frames have to agree anyway.
    frames[3].rate = 44100;
    EXPECT_EQ(run({{2, &set}}), PymResult::unsupported);
    // The zero length is reported ahead of the rate mismatch, which is still there.
    frames[0].length = 0;
    EXPECT_EQ(run({{2, &set}}), PymResult::bad_argument);
}

}  // namespace
}  // namespace omc
