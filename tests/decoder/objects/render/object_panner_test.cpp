/*
 * Checks the gains of single objects: how position, zone, snap and divergence pan them, and how
 * trims and balances change them. The helpers each take an object by value and change one
 * property, so they can be nested around `point_at`. Panning tests compare gains speaker by
 * speaker, while most trim tests compare the overall level, the root of the energy. Objects from
 * `point_at` are exempt from trimming, so a trim test has to wrap them in `trimmed`.
 */
#include <numbers>

#include "tests/decoder/objects/render/generator_rig.h"

namespace omc {
namespace {

using namespace speaker;

constexpr double kHalfPower = 0.70711;

// The gain of a speaker that a source is `fraction` of the way to its neighbour from.
double pan(double fraction)
{
    return std::cos(fraction * std::numbers::pi / 2);
}

double gain_of(double decibels)
{
    return std::pow(10, decibels / 20);
}

oari_obj_input in_zone(oari_obj_input object, Zone zone)
{
    // The mask index has another order than the enum, so the zone is looked up: zone 1 has index
    // 3, for example.
    object.zone_mask_index = std::array{0, 3, 2, 4, 1, 5, 6}[zone];
    return object;
}

oari_obj_input snapping(oari_obj_input object)
{
    object.snap = true;
    return object;
}

oari_obj_input diverging(oari_obj_input object, double divergence)
{
    object.divergence = q15(divergence);
    return object;
}

oari_obj_input trimmed(oari_obj_input object)
{
    object.trim_bypass = false;
    return object;
}

TEST(ObjectPanner, PansByPositionZoneSnapAndDivergence)
{
    // At full height but with elevation off, so it is expected on the floor, at the centre
    // speaker.
    oari_obj_input grounded = point_at(0.5, 0, 1);
    grounded.elevation = false;
    // Divergence 0.2 splits x = 0.5 into sources at 0.3 and 0.7. Each is 0.6 of the way from its
    // front speaker to the centre, so the centre gets pan(0.4) twice. Dividing by the root of the
    // energy restores unit power.
    const double wide = std::hypot(pan(0.6), pan(0.6), 2 * pan(0.4));
    // At x = 0.1 the wall is nearer than 0.2, so both sides shrink to 0.1. The sources lie at 0,
    // wholly on L, and at 0.2, which is 0.4 of the way to the centre.
    const double near_wall = std::hypot(1 + pan(0.4), pan(0.6));
    // The warp mode decides where the surrounds lie in y. In 5.1.2, y = 0.25 is a quarter of the
    // way to Ls in mode 0 but halfway in mode 1, where y = 0.5 already reaches it. Snapping works
    // only near a speaker: x = 0.1 goes to L, while x = 0.21 is panned as usual.
    const struct {
        fboar_output_mask mask;
        uint32_t warp_mode;
        oari_obj_input object;
        GainMap gains;
    } cases[] = {
        {kOutput512, 0, point_at(0, 0.25, 0), {{kL, pan(0.25)}, {kLs, pan(0.75)}}},
        {kOutput512, 1, point_at(0, 0.25, 0), {{kL, kHalfPower}, {kLs, kHalfPower}}},
        {kOutput512, 1, point_at(0, 0, 0.25), {{kL, pan(0.25)}, {kTsl, pan(0.75)}}},
        {kOutput512, 1, point_at(1, 0, -1), {{kR, 1}}},
        {kOutput512, 1, grounded, {{kC, 1}}},
        {kOutput512, 2, point_at(0, 1, 0), {{kLs, 0.8660}, {kRs, 0.5}}},
        {kOutput512, 3, point_at(1, 0.75, 0), {{kRs, 2 * kHalfPower}}},
        {kOutput512, 3, point_at(1, 0.5, 1), {{kTsr, 1}}},
        {kMask51 | 0x20, 3, point_at(0.5, 1, 0), {{kCb, 1}}},
        {kMask714, 1, point_at(0, 0.75, 0), {{kLs, kHalfPower}, {kLrs, kHalfPower}}},
        {kMask714, 1, point_at(1, 0.25, 1), {{kTfr, pan(0.25)}, {kTbr, pan(0.75)}}},
        {0x41, 0, point_at(7928 / 32768.0, 0, 0), {{kLc, 1}}},
        {0x2041, 0, point_at(5285 / 32768.0, 0, 0), {{kLc, 1}}},

        {kMask71, 0, in_zone(point_at(0, 1, 0), kNoBack), {{kLs, 1}}},
        {kMask71,
         0,
         in_zone(point_at(0, 0.5, 0), kNoSides),
         {{kL, kHalfPower}, {kLrs, kHalfPower}}},
        {kMask51, 0, in_zone(point_at(0, 1, 0), kNoSides), {{kLs, 1}}},
        {kMask71, 0, in_zone(point_at(0, 0, 0), kBackAndCentre), {{kC, 1}}},
        {kMask20, 0, in_zone(point_at(0, 0, 0), kBackAndCentre), {{kL, 1}}},
        {kOutput512, 0, in_zone(point_at(1, 1, 0), kFrontOnly), {{kR, 1}}},
        {kMask71, 0, in_zone(point_at(1, 0, 0), kSurroundOnly), {{kRs, 1}}},
        {kMask20, 0, in_zone(point_at(1, 0, 0), kSurroundOnly), {{kR, 1}}},
        {kMaskAll,
         0,
         in_zone(point_at(0, 1, 0.5), kFrontAndWides),
         {{kLw, kHalfPower}, {kTfml, kHalfPower}}},
        {0x4, 0, snapping(point_at(0, 0, 0)), {}},

        {kOutput512, 0, snapping(point_at(0.1, 0, 0)), {{kL, 1}}},
        {kOutput512, 0, snapping(point_at(0.21, 0, 0)), {{kL, pan(0.42)}, {kC, pan(0.58)}}},
        {kOutput512, 1, snapping(point_at(0, 0.4, 0)), {{kLs, 1}}},
        {kOutput512,
         0,
         diverging(point_at(0.5, 0, 0), 0.2),
         {{kL, pan(0.6) / wide}, {kR, pan(0.6) / wide}, {kC, 2 * pan(0.4) / wide}}},
        {kOutput512,
         0,
         diverging(point_at(0.1, 0, 0), 0.2),
         {{kL, (1 + pan(0.4)) / near_wall}, {kC, pan(0.6) / near_wall}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        expect_gains(Generator(test.mask).gains(test.object, {.warp_mode = test.warp_mode}),
                     test.gains);
    }
}

TEST(ObjectPanner, KeepsPowerAndSymmetryAllOverTheRoom)
{
    for (const fboar_output_mask mask : {kMask20, kMask51, kOutput512, kMask714, kMaskAll}) {
        Generator generator(mask);
        for (int i = 0; i < 11 * 11 * 4 * 7; ++i) {
            // The index counts through x, y, z and zone like digits. 500 gives x = 0.5, y = 0.1, z
            // = 0 and zone 1.
            const double x = i % 11 / 10.0, y = i / 11 % 11 / 10.0, z = i / 121 % 4 / 3.0;
            const auto zone = static_cast<Zone>(i / 484);
            const SpeakerGains gains =
                generator.gains(in_zone(point_at(x, y, z), zone), {.warp_mode = 1});
            const SpeakerGains other =
                generator.gains(in_zone(point_at(1 - x, y, z), zone), {.warp_mode = 1});
            ASSERT_NEAR(energy(gains), 1, 1e-4) << mask << " " << i;
            ASSERT_EQ(gains[kLfe], 0);
            // Positions are not exact mirror images, since q15 cuts 1 to 32767, so a small
            // difference has to be allowed.
            for (uint32_t id = 0; id < kCount; ++id) {
                ASSERT_NEAR(gains[id], other[mirrored(id)], 1e-3);
            }
        }
    }
}

// The ceiling speaker lies on the left wall, x = 0, so an object at x = 0.25 is a quarter of the
// way across the ceiling.
TEST(ObjectPanner, HeightSnapMovesTheCeilingToTheWalls)
{
    Generator generator(kOutput512, false, true);
    EXPECT_EQ(zep_omc_int_omg_speaker_position_get(*generator, 6).x, 0);
    EXPECT_NEAR(zep_omc_int_omg_speaker_position_get(*generator, 4).y, 1, 1e-4);
    expect_gains(generator.gains(point_at(0.25, 0.5, 1)), {{kTsl, pan(0.25)}, {kTsr, pan(0.75)}});
}

TEST(Trim, EachLayoutTakesItsOwnConfigurationOrItsAutomaticTrim)
{
    const struct {
        fboar_output_mask mask;
        uint32_t config;
        double automatic_db;
    } layouts[] = {{kMask20, 0, -4.5},     {kMask51, 1, -3},  {kMask71, 2, -1.5}, {0x401, 3, -3.75},
                   {kOutput512, 4, -2.25}, {0x41F, 5, -0.75}, {0x110F, 7, -1.5},  {kMask714, 8, 0}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.mask);
        Generator generator(layout.mask);
        // The object is at the very back on the left, where the surround trim applies in full.
        const auto level = [&](const oari_prog_input& program) {
            return std::sqrt(energy(generator.gains(trimmed(point_at(0, 1, 0)), program)));
        };
        oari_prog_input program{.trim_mode = TrimMode::manual};
        EXPECT_NEAR(level({}), gain_of(layout.automatic_db), 1e-3);
        // Manual mode without a manual entry for the layout falls back to the automatic trim.
        EXPECT_NEAR(level(program), gain_of(layout.automatic_db), 1e-3);
        EXPECT_NEAR(level({.trim_mode = TrimMode::none}), 1, 1e-6);
        // Only the entry of this layout is filled, so reading any other would give the automatic
        // level again.
        program.trims[layout.config] = {.manual = true, .surround = 12};
        EXPECT_NEAR(level(program), gain_of(-10.5), 1e-3);
        program.trims[layout.config].surround = 1;  // +6 dB
        // A boost does not lift this object, which is already at unity, any further.
        EXPECT_NEAR(level(program), 1, 1e-6);
    }
}

// Half of the centre trim is left at x = 0.6, and none applies where the layout has a centre
// speaker. Half of the surround trim is reached at y = 0.25. At the back and at half height,
// surround and height trims mix: (-6 - 3) / 2 = -4.5 dB.
TEST(Trim, ManualTrimsFollowThePosition)
{
    oari_prog_input program{.trim_mode = TrimMode::manual};
    program.trims.fill({.manual = true, .centre = 2, .surround = 9, .height = 7});  // +3, -6, -3 dB
    const auto level = [&](fboar_output_mask mask, double x, double y, double z) {
        return std::sqrt(energy(Generator(mask).gains(trimmed(point_at(x, y, z)), program)));
    };
    EXPECT_NEAR(level(kMask20, 0.5, 0, 0), gain_of(3), 2e-3);
    EXPECT_NEAR(level(kMask20, 0.6, 0, 0), gain_of(1.5), 2e-3);
    EXPECT_NEAR(level(kMask51, 0.5, 0, 0), 1, 1e-6);
    EXPECT_NEAR(level(kMask20, 0, 0.25, 0), gain_of(-3), 1e-3);
    EXPECT_NEAR(level(kMask20, 0, 1, 0.5), gain_of(-4.5), 1e-3);
}

TEST(Trim, BalancesMoveTheMiddleOfTheRoom)
{
    oari_prog_input program{.trim_mode = TrimMode::manual};
    program.trims.fill({.manual = true, .top_bottom_balance = 16, .listener_balance = -16});
    Generator generator(kMask714);
    expect_gains(generator.gains(trimmed(point_at(0, 0.5, 0)), program),
                 {{kL, pan(0.2)}, {kLs, pan(0.8)}});
    expect_gains(generator.gains(trimmed(point_at(0, 0.5, 1)), program),
                 {{kTfl, pan(0.9)}, {kTbl, pan(0.1)}});
    // The exemption from trimming covers the balances too: the object stays on Ls. The bed channel
    // after it is not exempt, yet keeps its equal split.
    expect_gains(generator.gains(point_at(0, 0.5, 0), program), {{kLs, 1}});
    expect_gains(
        generator.gains(trimmed(channel_of(ObjectType::bed_channel, bed_channel::kTsl)), program),
        {{kTfl, kHalfPower}, {kTbl, kHalfPower}});
}

}  // namespace
}  // namespace omc
