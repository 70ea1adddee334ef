/*
 * Tests how objects with a size spread over the speakers, mainly against a slow reference that
 * pans every virtual source as a point and sums the results in double precision. The generator
 * under test also supplies those point gains, so the reference checks the spreading and not the
 * point panning. Further tests need no reference: they look at power, left-right symmetry, the
 * transition from point to cloud, table bounds and objects without elevation.
 */
#include "decoder/objects/render/panner/size_law.h"
#include "decoder/objects/render/panner/size_tables.h"
#include "tests/decoder/objects/render/generator_rig.h"

namespace omc {
namespace {

using namespace speaker;

oari_obj_input cloud_at(double x, double y, double z, double size)
{
    oari_obj_input object = point_at(x, y, z);
    object.type = ObjectType::extended;
    object.size.fill(q15(size));
    return object;
}

double ceiling_share(const SpeakerGains& gains)
{
    // Sums the squares, so this is the ceiling's part of the power. It relies on the ids from kTfl
    // to kTbr being consecutive.
    return std::inner_product(&gains[kTfl], &gains[kTbr + 1], &gains[kTfl], 0.0);
}

void normalise(GainMap& gains)
{
    double sum = 0;
    for (const auto& [id, gain] : gains) sum += gain * gain;
    // The lower limit keeps a map of zeros at zero instead of dividing by zero.
    for (auto& [id, gain] : gains) gain /= std::max(std::sqrt(sum), 1e-5);
}

// 7.1.4 from first principles: every one of the 20 x 20 x 8 virtual sources, panned as a point,
// weighted and summed in double precision.
GainMap sum_of_virtual_sources(Generator& points, std::array<double, 3> at, double size)
{
    // The two branches meet at 0.125, where the line gives 6 as well; at 0.7, the largest
    // effective size used here, it has fallen to 2, a plain sum of powers.
    const double power = size <= 0.125 ? 6 : 6.869565 - 6.956522 * size;
    const auto weight = [&](double distance) {
        // The ratio reaches 1 at four times the size, beyond which a source counts for nothing.
        // Halfway there the weight is still about 0.48.
        const double ratio = std::abs(distance) / 4 / size;
        return ratio > 1 ? 0 : std::pow(10, -5.0625 * std::pow(ratio, 4));
    };
    GainMap inside, boundary;
    for (int source = 0; source < 20 * 20 * 8; ++source) {
        const int i = source % 20, j = source / 20 % 20, k = source / 400;
        const double x = i / 19.0, y = j / 19.0, z = k / 7.0;
        // The cosine quietens sources as they rise, from 1 on the floor to about 0.2 on the
        // ceiling.
        const double level =
            weight(x - at[0]) * weight(y - at[1]) * weight(z - at[2]) * std::cos(1.3659099 * z);
        // Counts the boundary planes a source lies on, so an upper corner counts three times. The
        // floor is not one of them.
        const int walls = (i % 19 == 0) + (j % 19 == 0) + (k == 7);
        const SpeakerGains gains = points.gains(point_at(x, y, z));
        for (uint32_t id = 0; id <= kTbr; ++id) {
            const double term = std::pow(level * gains[id], power);
            inside[id] += term;
            boundary[id] += walls * term;
        }
    }
    // Each sum is brought to unit power by itself, so the balance between them depends on the fade
    // alone.
    normalise(inside);
    normalise(boundary);
    const double distance = std::min({at[0], 1 - at[0], at[1], 1 - at[1], 1 - at[2]});
    // At the corner (1, 1, 1) the distance is 0 and only the boundary sum remains. For the third
    // case below, 0.5 exceeds both 4 * 0.0737 and 0.2, so the inner sum counts in full.
    const double fade = distance > 4 * size && distance > 0.2
                            ? 1
                            : distance / (4 * size) * std::pow(5 * distance, 2);
    for (auto& [id, gain] : inside) gain = std::pow(boundary[id] + fade * gain, 1 / power);
    normalise(inside);
    return inside;
}

TEST(SizePanner, EqualsTheSumOverItsVirtualSources)
{
    // The flag turns size processing on; without it a cloud is panned as a point.
    Generator generator(kMask714, true);
    // Positions and effective sizes on the grid of the tables.
    const struct {
        std::array<double, 3> at;
        double effective_size;
        double size;
    } cases[] = {{{10 / 34.0, 20 / 34.0, 1 / 3.0}, 0.7 * 3 / 19, 0.26090},
                 {{30 / 34.0, 4 / 34.0, 2 / 3.0}, 0.7 * 8 / 19, 0.55592},
                 {{0.5, 0.5, 0}, 0.7 * 2 / 19, 0.19649},
                 {{1, 1, 1}, 0.7, 1}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.size);
        expect_gains(generator.gains(cloud_at(test.at[0], test.at[1], test.at[2], test.size)),
                     sum_of_virtual_sources(generator, test.at, test.effective_size), 1e-2);
    }
}

TEST(SizePanner, KeepsPowerAndSymmetryAtAnySize)
{
    for (const fboar_output_mask mask : {kMask20, kMask71, kMask714}) {
        Generator generator(mask, true);
        for (const double size : {1e-3, 0.05, 0.13, 0.3, 0.8, 1.0}) {
            // The index runs through 7 x, 5 y and 3 z positions, 105 in all, for each of 7 zone
            // settings.
            for (int i = 0; i < 7 * 5 * 3 * 7; ++i) {
                const double x = i % 7 / 6.0, y = i / 7 % 5 / 4.0, z = i / 35 % 3 / 2.0;
                oari_obj_input object = cloud_at(x, y, z, size);
                object.zone_mask_index = i / 105;
                const SpeakerGains gains = generator.gains(object);
                object.position[kAxisX] = q15(1 - x);
                const SpeakerGains other = generator.gains(object);
                ASSERT_NEAR(energy(gains), 1, 1e-3) << mask << " " << size << " " << i;
                for (uint32_t id = 0; id < kCount; ++id) {
                    ASSERT_NEAR(gains[id], other[mirrored(id)], 1e-2)
                        << mask << " " << size << " " << i;
                }
            }
        }
    }
}

TEST(SizePanner, GrowsOutOfThePointAndRisesWithIt)
{
    Generator generator(kMask714, true);
    const SpeakerGains point = generator.gains(point_at(0.3, 0.2, 0.4));
    EXPECT_EQ(generator.gains(cloud_at(0.3, 0.2, 0.4, 0)), point);
    EXPECT_EQ(Generator(kMask714).gains(cloud_at(0.3, 0.2, 0.4, 0.5)), point);
    EXPECT_EQ(generator.width_gains(point_at(0.3, 0.2, 0.4)), SpeakerGains{});

    // At effective size 0.025 the point and its cloud count alike.
    const oari_obj_input small = cloud_at(0.3, 0.2, 0.4, 0.2 / 3);
    const SpeakerGains cloud = generator.width_gains(small);
    GainMap both;
    for (uint32_t id = 0; id < kCount; ++id) both[id] = point[id] + cloud[id];
    normalise(both);
    expect_gains(generator.gains(small), both);

    for (const double size : {0.1, 0.3, 0.6}) {
        // Below any possible share, so the first height passes.
        double below = -1;
        for (const double z : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const double share = ceiling_share(generator.gains(cloud_at(0.4, 0.3, z, size)));
            EXPECT_GT(share, below) << size << " " << z;
            below = share;
        }
    }
}

TEST(SizePanner, ReadsNothingBeyondTheLastPositionAndSize)
{
    // An entry beyond the table would have weight 0, so only a NaN gives it away.
    Region region =
        make_region(speaker_config::of({speaker::kC}), speaker_config::of({speaker::kC}));
    constexpr size_t kSizes = 20;
    for (const auto& [axis, positions] : {std::pair{kAxisX, 35}, {kAxisY, 35}, {kAxisZ, 4}}) {
        std::vector<float> table(positions * kSizes, 1);
        // Ones fill the real table and as many NaNs follow; zero times NaN is still NaN, so a
        // single read past the end spoils the result.
        table.resize(2 * table.size(), NAN);
        SizeTables tables{};
        tables.floor[axis] = table.data();
        // The tables live for one pass only, so the pointer has to be set anew each time.
        region.size_tables = &tables;
        SpeakerGains terms;
        zep_omc_int_size_panner_table_interpolate(region, {1, 1, 1}, axis, terms, kLargestSize);
        EXPECT_FLOAT_EQ(terms[0], 1) << axis;
    }
}

TEST(SizePanner, WithoutElevationTheCeilingIsSilentAndEveryFloorSpeakerPlays)
{
    oari_obj_input object = cloud_at(0.5, 0.5, 0, 1);
    object.elevation = false;
    constexpr fboar_output_mask kFloor = kMask71 | 0x40000;  // with the last two speakers of all
    const SpeakerGains gains = Generator(kFloor | 0x1100, true).gains(object);
    // The second layout lacks the 0x1100 speakers, so equality means they got nothing in the
    // first.
    EXPECT_EQ(gains, Generator(kFloor, true).gains(object));
    EXPECT_GT(gains[kRbi], 0.1);
}

}  // namespace
}  // namespace omc
