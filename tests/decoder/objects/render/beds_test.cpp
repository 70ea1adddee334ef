/*
 * Checks the speaker gains that bed channels and ISF channels get in different layouts. Bed cases
 * are tables of a layout, a bed and the expected gains; `expect_on_both_sides` builds a generator
 * for each row, compares by speaker id and repeats the row mirrored for the right-hand partner.
 * The three bed tests differ in the program they pass: plain, distributing, or with its own fold
 * levels. The ISF tests take channel counts and mirror tables from the decoder's metadata and
 * check general rules, such as unit energy, instead of listing every gain.
 */
#include "decoder/objects/render/beds/isf_tables.h"
#include "tests/decoder/objects/render/generator_rig.h"

namespace omc {
namespace {

using namespace speaker;
namespace bed = bed_channel;

constexpr oamd_bed_mask kBed51 = 0x3F;
constexpr oamd_bed_mask kBed71 = 0xFF;

// A row names a centre channel or the left one of a pair. `bed_mask` is part of the row because
// the same channel can get other gains in another bed: Ls gives way to the rears when the bed has
// them.
struct BedCase {
    fboar_output_mask mask;
    oamd_bed_mask bed_mask;
    uint32_t channel;
    GainMap gains;
};

// Runs each case for the left channel and, mirrored, for its partner.
void expect_on_both_sides(std::span<const BedCase> cases, ObjectType type, oari_prog_input program)
{
    for (const BedCase& test : cases) {
        SCOPED_TRACE(&test - cases.data());
        Generator generator(test.mask);
        // `program` is a copy, so the bed of one row does not reach the caller.
        program.bed_mask = test.bed_mask;
        expect_gains(generator.gains(channel_of(type, test.channel), program), test.gains, 2e-4);
        // Channel ids start at 1, hence the shift by one less. A left channel has its partner at
        // the next id; centre and LFE have none and end here.
        if ((kBedLefts >> (test.channel - 1) & 1) == 0) continue;
        GainMap mirror;
        for (const auto& [id, gain] : test.gains) mirror[mirrored(id)] = gain;
        expect_gains(generator.gains(channel_of(type, test.channel + 1), program), mirror, 2e-4);
    }
}

// From levels in dB, at unit energy.
GainMap spread(GainMap levels)
{
    // Powers are summed, then each amplitude is divided by the root of the sum. Levels of 0 and -3
    // dB give 1 + 0.501 = 1.501, and so gains of 0.816 and 0.578.
    double sum = 0;
    for (const auto& [id, level] : levels) sum += std::pow(10, level / 10);
    for (auto& [id, level] : levels) level = std::pow(10, level / 20) / std::sqrt(sum);
    return levels;
}

// Without distribution a channel keeps to its own speaker if the layout has it. Otherwise it is
// panned to what there is, as C is to L and R at equal power. An LFE without a speaker is dropped,
// not folded.
TEST(BedMixer, PlaysAChannelOnItsSpeakerOrPansItThere)
{
    const BedCase cases[] = {
        {kOutput512, kBed51, bed::kLs, {{kLs, 1}}},
        {kOutput512, kBedLfe2, bed::kLfe2, {{kLfe, 1}}},
        {kOutput512, kBedTopFronts, bed::kTfl, {{kTsl, 1}}},
        {kMask51, kBedTopFronts, bed::kTfl, {{kL, 1}}},
        {kMask20, kBed51, bed::kC, {{kL, 0.70711}, {kR, 0.70711}}},
        {kMask20, kBed51, bed::kLfe, {}},
        {kMaskAll, kBedWides, bed::kLw, {{kLw, 1}}},
        {kMaskAll, kBedTopBacks, bed::kTbl, {{kTbl, 1}}},
    };
    expect_on_both_sides(cases, ObjectType::bed_channel, {});
}

// A channel also plays on neighbouring speakers that no other channel of the bed serves. In the
// full layout Ls reaches eight speakers from a 5.1 bed but three from a 7.1 bed, whose rears take
// over the rest.
TEST(BedMixer, DistributesOverTheNeighbours)
{
    const BedCase cases[] = {
        {kOutput512, kBed51, bed::kLs, {{kLs, 1}}},
        {kMask71, kBed51, bed::kLs, {{kLs, 0.88100}, {kLrs, 0.47312}}},
        {kMaskAll, kBed51, bed::kL, {{kL, 1}}},
        {kMaskAll, kBed51, bed::kLs,
         spread({{kLs, 0},
                 {kLrs, -5.4},
                 {kCb, -10.8},
                 {kLs1, -3},
                 {kLs2, -1.8},
                 {kLs3, -3.6},
                 {kLb, -7.2},
                 {kLbi, -9}})},
        {kMaskAll, kBed71, bed::kLs, spread({{kLs, 0}, {kLs1, -3}, {kLs2, -3}})},
        {kMaskAll, kBed71, bed::kLrs,
         spread({{kLrs, 0}, {kCb, -9}, {kLs3, -3}, {kLb, -3}, {kLbi, -6}})},
        {0x301, kBedTopFronts, bed::kTfl, {{kTfl, 0.81617}, {kTfml, 0.57781}}},
        {kMaskAll, kBedTopFronts, bed::kTfl, spread({{kTfl, 0}, {kTfml, -3}, {kTsl, -6}})},
        {kMaskAll, 0x3C00, bed::kTbl, spread({{kTbl, 0}, {kTrml, -3}})},
        {kMaskAll, 0xF00, bed::kTsl, spread({{kTfml, -3}, {kTsl, 0}, {kTrml, -3}, {kTbl, -6}})},
        {0xE01, 0xF00, bed::kTsl, spread({{kTsl, 0}, {kTrml, -3}})},
    };
    expect_on_both_sides(cases, ObjectType::bed_channel, {.distribute_bed_channels = true});
}

// Unity is 4096, so level(n) is n / 64. Because the levels differ, an expected gain tells which
// one was used, and products show folds in two steps: Ls of a 7.1 bed in stereo gets 48/64 * 32/64
// = 0.375.
TEST(BedMixer, FoldsAtTheLevelsOfTheProgram)
{
    // Every level is different, in 64ths.
    const auto level = [](int n) { return n * 64; };
    // Five levels in a row: three for layouts with rear speakers, then two for those without. With
    // height(40), kTfl uses 40, 41 and 42 in 7.1 but 43 in stereo.
    const auto height = [&](int n) {
        return HeightMix<int32_t>{{level(n), level(n + 1), level(n + 2)},
                                  {level(n + 3), level(n + 4)}};
    };
    oari_prog_input program{.has_bed_mix = true,
                            .bed_mix = {level(1), level(32), level(3), level(4), level(48),
                                        height(10), height(20), height(40), level(6)}};
    // With no direct level to the front, the top back channels reach stereo through the surrounds:
    // 24/64 * 32/64 = 12/64.
    program.bed_mix.top_back.without_rears.front = 0;
    const BedCase cases[] = {
        {kMask20, kBed51, bed::kC, {{kL, 1 / 64.0}, {kR, 1 / 64.0}}},
        {kMask20, kBed51, bed::kLfe, {{kL, 3 / 64.0}, {kR, 3 / 64.0}}},
        {kMask20, kBed51, bed::kLs, {{kL, 0.5}}},
        {kMask20, kBed71, bed::kLs, {{kL, 0.375}}},
        {kMask20, kBed71, bed::kLrs, {{kL, 0.375}}},
        {kMask51, kBed51, bed::kLs, {{kLs, 1}}},
        {kMask51, kBed71, bed::kLs, {{kLs, 0.75}}},
        {kMask51, kBed71, bed::kLrs, {{kLs, 0.75}}},
        {kMask71, kBed71, bed::kLs, {{kLs, 1}}},
        {kMask51, kBedWides, bed::kLw, {{kL, 4 / 64.0}}},
        {0x201, kBedTopFronts, bed::kTfl, {{kTfml, 1}}},
        {kOutput512, kBedTopBacks, bed::kTbl, {{kTsl, 6 / 64.0}}},
        {kMask71, kBedTopFronts, bed::kTfl, {{kL, 40 / 64.0}, {kLs, 41 / 64.0}, {kLrs, 42 / 64.0}}},
        {kMask51, kBedTopSides, bed::kTsl, {{kL, 13 / 64.0}, {kLs, 14 / 64.0}}},
        {kMask20, kBedTopFronts, bed::kTfl, {{kL, 43 / 64.0}}},
        {kMask20, kBedTopBacks, bed::kTbl, {{kL, 12 / 64.0}}},
        {0x1201, kBedTopSides, bed::kTsl, {{kTfml, 0.86596}, {kTbl, 0.50003}}},
        {0x901, kBedTopSides, bed::kTsl, {{kTfl, 0.50003}, {kTrml, 0.86596}}},
        {0x301, kBedTopSides, bed::kTsl, {{kTfml, 1}}},
    };
    expect_on_both_sides(cases, ObjectType::mixed_bed_channel, program);

    // Top sides now go to both neighbours at -3 dB each, which is 0.70795 and not the 0.70711 of
    // equal power. The fold of a 7.1 bed to 5.1 stays at 0.75.
    program.distribute_bed_channels = true;
    const BedCase distributed[] = {
        {kMask714, kBedTopSides, bed::kTsl, {{kTfl, 0.70795}, {kTbl, 0.70795}}},
        {kOutput512, kBedTopFronts, bed::kTfl, {{kTsl, 1}}},
        {kMask51, kBed71, bed::kLs, {{kLs, 0.75}}},
    };
    expect_on_both_sides(distributed, ObjectType::mixed_bed_channel, program);
}

TEST(IsfDecoder, EveryChannelHasUnitEnergyAndItsMirrorImage)
{
    for (const fboar_output_mask mask :
         {kMask20, kMask51, kMask71, kOutput512, kMask714, kMaskAll, fboar_output_mask{0x202C9}}) {
        Generator generator(mask);
        // Overhead channels use the ceiling speakers only where the layout has some; otherwise
        // they are played on the floor.
        const bool has_ceiling = (mask & 0x1F00) != 0;
        // The ids of the six formats follow one another, so each format starts where the one
        // before it ended.
        uint32_t first_id = 1;
        for (uint32_t index = 0; index < 6; ++index) {
            const IsfFormat& format = zep_omc_int_a_isf_decoder_metadata[index];
            const auto gains_of = [&](uint32_t channel) {
                return generator.gains(channel_of(isf_type(index), first_id + channel));
            };
            const uint32_t count = zep_omc_int_OAMDI_ISF_NUM_CHANNELS[index];
            for (uint32_t channel = 0; channel < count; ++channel) {
                SCOPED_TRACE(testing::Message() << mask << " " << first_id + channel);
                const SpeakerGains gains = gains_of(channel);
                const SpeakerGains mirror = gains_of(format.mirror[channel]);
                ASSERT_NEAR(energy(gains), 1, 1e-5);
                for (uint32_t id = 0; id < kCount; ++id) {
                    const bool is_ceiling = id >= kTfl && id <= kTbr;
                    const bool may_play =
                        id != kLfe &&
                        is_ceiling == (has_ceiling && format.rings.is_overhead(channel));
                    // A speaker of the right level may still be silent, but one of the other
                    // level, and the LFE, must be exactly zero.
                    ASSERT_TRUE(may_play ? gains[id] >= 0 : gains[id] == 0) << id;
                    ASSERT_NEAR(gains[id], mirror[mirrored(id)], 1e-6) << id;
                }
            }
            // An id one past the end of a format belongs to the next type and must give silence,
            // not a read beyond the table.
            EXPECT_EQ(gains_of(count), SpeakerGains{});
            first_id += count;
        }
    }
}

// In the mirror table a ring starts with a channel that is its own mirror image, and the others
// pair up from both ends: 1 with 6, 2 with 5, 3 with 4.
TEST(IsfDecoder, ChannelsGoRoundLeftwardsAndAreTrimmedTowardsTheBack)
{
    EXPECT_TRUE(std::ranges::equal(
        zep_omc_int_a_isf_decoder_metadata[4].mirror,
        std::array{0u, 6u, 5u, 4u, 3u, 2u, 1u, 7u, 11u, 10u, 9u, 8u, 12u, 14u, 13u}));
    const ObjectType type = ObjectType::last_isf;  // 15 channels in the middle ring, ids from 52
    Generator full(kMask714);
    // Offsets 0 to 14 are the middle ring, from the centre leftwards around the back; 15 starts
    // the next ring, which plays on the ceiling.
    for (const auto& [channel, loudest] : {std::pair{0, kC},
                                           {2, kL},
                                           {4, kLs},
                                           {6, kLrs},
                                           {9, kRrs},
                                           {11, kRs},
                                           {16, kTfl},
                                           {20, kTbr}}) {
        const SpeakerGains gains = full.gains(channel_of(type, 52 + channel));
        EXPECT_EQ(std::ranges::max_element(gains) - gains.begin(), loudest) << channel;
    }

    // `share` is the part of the full stereo trim of -4.5 dB that a direction gets. Channel 3 gets
    // 0.3 of it, -1.35 dB, and so does its mirror image, 12. With the gain of 2048, one half, that
    // makes 0.5 * 0.856 = 0.428.
    Generator stereo(kMask20);
    for (const auto& [channel, share] :
         {std::pair{2, 0.0}, {3, 0.3}, {4, 0.9}, {5, 1.0}, {12, 0.3}, {15, 1.0}}) {
        oari_obj_input object = channel_of(type, 52 + channel);
        object.trim_bypass = false;
        object.gain = 2048;
        EXPECT_NEAR(std::sqrt(energy(stereo.gains(object))), 0.5 * std::pow(10, -4.5 * share / 20),
                    1e-3);
        EXPECT_NEAR(energy(stereo.gains(object, {.trim_mode = TrimMode::none})), 0.25, 1e-6);
    }
}

}  // namespace
}  // namespace omc
