#include "postproc/base/band_mapper.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace nuv {
namespace {

using List = std::vector<uint32_t>;

const List kBands{50, 550, 600, 5000};

MapResult map(BandMapper& mapper, const List& centres)
{
    return NUV_TVOX_PVT_band_freqs_map(mapper, kBands, centres);
}

TEST(BandMapper, WeighsByDistanceAndRemembersItsList)
{
    BandMapper mapper;
    EXPECT_EQ(map(mapper, {100, 1000}), MapResult::mapped);
    EXPECT_EQ(mapper.weight[0], 0.5f);
    EXPECT_EQ(mapper.weight[1], 0.25f);
    EXPECT_EQ(mapper.weight[3], 0.0f);
    EXPECT_EQ(map(mapper, {100, 1000}), MapResult::unchanged);

    List too_long(21);
    std::iota(too_long.begin(), too_long.end(), 100);
    for (const List& invalid :
         {List{1000, 500}, List{100, 100}, List{10, 20}, List{20000, 30000}, too_long}) {
        EXPECT_EQ(map(mapper, invalid), MapResult::invalid);
        EXPECT_EQ(map(mapper, {100, 1000}), MapResult::mapped);
    }
}

TEST(BandMapper, InterpolatesClampedValuesAndRoundsDown)
{
    struct Case {
        List centres;
        std::vector<int32_t> values;
        std::vector<int32_t> bands;
    };
    const Case cases[] = {
        {{100, 1000}, {0, -9}, {0, -5, -5, -9}},
        {{100, 1000}, {9999, -9999}, {480, 0, -54, -480}},
        {{20, 40, 550, 650, 700}, {1, 1, 30, 50, 7}, {1, 30, 40, 7}},
        {{300}, {600}, {480, 480, 480, 480}},
        {{}, {}, {77, 77, 77, 77}},
    };
    BandMapper mapper;
    for (const Case& c : cases) {
        PerBand<int32_t> bands;
        bands.fill(77);
        map(mapper, c.centres);
        interpolate_bands(mapper, c.values.data(), -480, 480, bands);
        EXPECT_EQ(std::vector(bands.begin(), bands.begin() + 4), c.bands);
        EXPECT_EQ(bands[4], 77);
    }
}

TEST(BandMapper, FlagsABandFromHalfOn)
{
    BandMapper mapper;
    map(mapper, {100, 1000});
    const int32_t flags[] = {7, 0};
    PerBand<bool> bands{};
    interpolate_flags(mapper, flags, bands);
    EXPECT_EQ(bands, (PerBand<bool>{true, true, false, false}));
}

}  // namespace
}  // namespace nuv
