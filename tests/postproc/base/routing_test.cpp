#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "postproc/base/routing/channel_ops.h"
#include "postproc/base/routing/layout_convert.h"
#include "postproc/base/routing/sparse_matrix.h"
#include "tests/support/band_signal.h"

namespace nuv {
namespace {

using test::BandSignal;

std::vector<std::string> channel_names(ChannelLayout layout)
{
    std::vector<std::string> names{"L", "R", "C", "LFE", "Ls", "Rs", "Lb", "Rb"};
    names.resize(layout.ear_level + layout.lfe);
    if (layout.heights == 2) names.insert(names.end(), {"Lt", "Rt"});
    if (layout.heights == 4) names.insert(names.end(), {"Ltf", "Rtf", "Ltb", "Rtb"});
    return names;
}

std::string mirrored(std::string name)
{
    if (name != "C" && name != "LFE") name[0] = name[0] == 'L' ? 'R' : 'L';
    return name;
}

// "Ls 1 Ls .5 Lb; ..." is Ls = Ls + 0.5 Lb. A right channel that is not listed mirrors the left
// one; any other keeps the input of its name.
using Mix = std::map<std::string, std::map<std::string, double>>;

Mix parse_mix(const std::string& text)
{
    Mix mix;
    std::istringstream rows(text);
    for (std::string row; std::getline(rows, row, ';');) {
        std::istringstream words(row);
        std::string output;
        std::string input;
        words >> output;
        mix[output] = mix[mirrored(output)] = {};
        for (double gain = 0; words >> gain >> input;) {
            mix[output][input] = mix[mirrored(output)][mirrored(input)] = gain;
        }
    }
    return mix;
}

// Runs `operation` with signal on one input at a time, and compares both buffers with `mix`.
template <class Operation>
void expect_mix(ChannelLayout source, ChannelLayout target, Mix mix, Operation operation)
{
    const auto inputs = channel_names(source);
    const auto outputs = channel_names(target);
    for (unsigned input = 0; input < inputs.size(); ++input) {
        BandSignal signal(source, true);
        signal.fill(input, {1, -2});
        operation(signal.block);
        ASSERT_EQ(signal.block.bands.channel_count, outputs.size());
        ASSERT_EQ(signal.block.upper->channel_count, outputs.size());

        for (unsigned output = 0; output < outputs.size(); ++output) {
            SCOPED_TRACE(inputs[input] + " to " + outputs[output]);
            const double gain = mix.count(outputs[output]) ? mix[outputs[output]][inputs[input]]
                                                           : outputs[output] == inputs[input];
            EXPECT_NEAR(signal.at(output).re, gain, 1e-4);
            EXPECT_NEAR(signal.block.upper->slot(output, 0)[0].im, -2 * gain, 2e-4);
            if (signal.block.is_silent(output)) {
                EXPECT_EQ(gain, 0);
            }
        }
    }
}

constexpr DownmixGains kDownmix{0.3f, 0.4f, 0.2f, 0.1f};

TEST(LayoutConvert, MixesEveryPairOfLayouts)
{
    const struct {
        ChannelLayout source;
        ChannelLayout target;
        const char* plain;
        const char* matrixed = plain;
    } cases[] = {
        {k7_1_4, k7_1_2, "Lt .7071 Ltf .7071 Ltb"},
        {k7_1_4, k5_1_4, "Ls 1 Ls 1 Lb", "Ls 1 Ls .87 Lb .5 Rb"},
        {k7_1_4, k7_1, "L 1 L .7071 Ltf; Lb 1 Lb .7071 Ltb"},
        {k7_1_4, k5_1_2, "Ls 1 Ls 1 Lb; Lt .7071 Ltf .7071 Ltb",
         "Ls 1 Ls .87 Lb .5 Rb; Lt .7071 Ltf .7071 Ltb"},
        {k7_1_4, k5_1, "L 1 L .7071 Ltf; Ls .7071 Ls .7071 Lb .7071 Ltb",
         "L 1 L .7071 Ltf; Ls 1 Ls 1 Lb .7071 Ltb"},
        {k7_1_2, k5_1_4, "Ls 1 Ls 1 Lb; Ltf .7071 Lt; Ltb .7071 Lt"},
        {k7_1_2, k7_1, "Ls .9306 Ls .9173 Lt; Lb .9173 Lb"},
        {k7_1_2, k5_1_2, "Ls 1 Ls 1 Lb"},
        {k7_1_2, k5_1, "Ls .9173 Ls .9173 Lb .9173 Lt", "Ls 1 Ls 1 Lb .7071 Lt"},
        {k5_1_4, k7_1_2, "Ls; Lb 1 Ls; Lt .7071 Ltf .7071 Ltb"},
        {k5_1_4, k7_1, "L 1 L .7071 Ltf; Ls; Lb 1 Ls .7071 Ltb"},
        {k5_1_4, k5_1_2, "Lt .7071 Ltf .7071 Ltb"},
        {k5_1_4, k5_1, "L 1 L .7071 Ltf; Ls .7071 Ls .7071 Ltb",
         "L 1 L .7071 Ltf; Ls 1 Ls .7071 Ltb"},
        {k7_1, k5_1, "Ls 1 Ls 1 Lb", "Ls 1 Ls .87 Lb .5 Rb"},
        {k5_1_2, k7_1, "Ls .7071 Lt; Lb 1 Ls"},
        {k5_1_2, k5_1, "Ls .9173 Ls .9173 Lt", "Ls 1 Ls .7071 Lt"},
        {k5_1_2, k5_1_2, ""},
        {kStereo, kMono, "L .7071 L .7071 R"},
        {k5_1, kMono, "L .7071 L .7071 R .8485 C .2828 LFE .5657 Ls .5657 Rs",
         "L .7071 L .7071 R .8485 C .2828 LFE -.2828 Ls .2828 Rs"},
        {k5_1_2, kMono, "L .7071 L .7071 R 1 C .5457 Ls .5457 Rs .5457 Lt .5457 Rt",
         "L .7071 L .7071 R .8485 C .2828 LFE -.2595 Ls .2595 Rs -.2595 Lt .2595 Rt"},
    };
    for (const auto& row : cases) {
        for (const auto variant : {DownmixVariant::plain, DownmixVariant::phase_matrixed}) {
            const char* mix = variant == DownmixVariant::plain ? row.plain : row.matrixed;
            SCOPED_TRACE(mix);
            expect_mix(row.source, row.target, parse_mix(mix), [&](nuv_tvox_block_record& block) {
                convert_block(block, row.target, variant, kDownmix);
            });
        }
    }
}

TEST(LayoutConvert, MatrixedStereoCarriesTheSurroundsInAntiphase)
{
    const struct {
        ChannelLayout source;
        const char* plain;
        const char* matrixed;  // the left row, with the surrounds as the right row has them
    } cases[] = {
        {k5_1, "L 1 L .6 C .2 LFE .8 Ls", "L 1 L .6 C .2 LFE .8 Ls .4 Rs"},
        {k7_1, "L 1 L .6 C .2 LFE .8 Ls .8 Lb", "L 1 L .6 C .2 LFE .8 Ls .4 Rs .896 Lb .748 Rb"},
        {k5_1_2, "L 1 L .7071 C .7718 Ls .7718 Lt",
         "L 1 L .7071 C .79805 Ls .79805 Lt .45865 Rs .45865 Rt"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.plain);
        Mix matrixed = parse_mix(row.matrixed);
        for (auto& [input, gain] : matrixed["L"]) {
            if (input.size() == 2) gain = -gain;
        }
        expect_mix(row.source, kStereo, parse_mix(row.plain), [](nuv_tvox_block_record& block) {
            convert_block(block, kStereo, DownmixVariant::plain, kDownmix);
        });
        expect_mix(row.source, kStereo, matrixed, [](nuv_tvox_block_record& block) {
            convert_block(block, kStereo, DownmixVariant::phase_matrixed, kDownmix);
        });
    }
}

TEST(LayoutConvert, HeightFoldFindsTheHeightsWhereverTheyStart)
{
    expect_mix(k7_1_4, k7_1_4, parse_mix("L 1 L .7071 Ltf; Ls .7071 Ls .7071 Ltb"),
               [](nuv_tvox_block_record& block) {
                   block.for_each_buffer([](const nuv_tvox_band_buffer& bands) {
                       NUV_TVOX_PVT_layout_convert_helper(bands, 8, DownmixVariant::plain);
                   });
               });
}

TEST(ChannelOps, ReshapeTheLayoutAndTrackSilence)
{
    const struct {
        ChannelLayout source;
        void (*operation)(nuv_tvox_block_record&);
        ChannelLayout target;
        const char* mix;
        ChannelMask silent_before;
        ChannelMask silent_after;
    } cases[] = {
        {k5_1, insert_side_pair, k7_1, "Ls; Lb 1 Ls", 0x18, 0x78},
        {k5_1_4, insert_side_pair, k7_1_4, "Ls; Lb 1 Ls", 0x204, 0x834},
        {k5_1_2, split_height_pair, k5_1_4, "Ltf .7071 Lt; Ltb .7071 Lt", 0x148, 0x148},
        {k7_1_2, split_height_pair, k7_1_4, "Ltf .7071 Lt; Ltb .7071 Lt", 0x600, 0xA00},
        {k5_1, NUV_TVOX_PVT_render_state_reset, k5_1_2, "", 0x8, 0xC8},
        {k7_1, NUV_TVOX_PVT_render_state_reset, k5_1_2, "Ls 1 Ls 1 Lb", 0x8, 0xC0},
        {k5_1_2, NUV_TVOX_PVT_render_state_reset, k5_1_2, "", 0x8, 0x8},
        {k5_1_4, NUV_TVOX_PVT_render_state_reset, k5_1_2, "Lt .7071 Ltf .7071 Ltb", 0x8, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        expect_mix(row.source, row.target, parse_mix(row.mix), row.operation);
        BandSignal signal(row.source);
        signal.block.silent = row.silent_before;
        row.operation(signal.block);
        EXPECT_EQ(signal.block.layout, row.target);
        EXPECT_EQ(signal.block.silent, row.silent_after);
    }
}

TEST(ChannelOps, MidSideAndBlend)
{
    expect_mix(
        kStereo, kStereo, {{"L", {{"L", .707}, {"R", .707}}}, {"R", {{"L", .707}, {"R", -.707}}}},
        [](nuv_tvox_block_record& block) { block.for_each_buffer(NUV_TVOX_PVT_pairs_mid_side); });

    BandSignal signal(kStereo);
    signal.fill(kLeft, {1, 0});
    signal.fill(kRight, {4, 0});
    NUV_TVOX_PVT_slot_weighted_add(&signal.at(kLeft, 0), &signal.at(kRight, 0), 2, 0.25f);
    EXPECT_EQ(signal.at(kLeft).re, 3);
    EXPECT_EQ(signal.at(kLeft, 0, 0).re, 1);
}

TEST(SparseMatrix, MixesInPlaceAndReportsEmptyRows)
{
    const float dense[6][2] = {{0, 1}, {1, 0}, {0.5f, 0.25f}, {0, -0.0f}, {-1, 0}, {0, 0}};
    const auto matrix = NUV_TVOX_PVT_sparse_matrix_build(2, 6, dense[0]);
    const Mix mix{{"L", {{"R", 1}}},
                  {"R", {{"L", 1}}},
                  {"C", {{"L", 0.5}, {"R", 0.25}}},
                  {"Ls", {{"L", -1}}}};
    expect_mix(kStereo, k5_1, mix, [&](nuv_tvox_block_record& block) {
        block.for_each_buffer([&](nuv_tvox_band_buffer& bands) {
            EXPECT_EQ(NUV_TVOX_PVT_sparse_matrix_apply(bands, matrix), 0b101000u);
        });
    });

    BandSignal signal(kStereo);
    signal.at(kRight, 76, 2) = {8, 0};
    tqs_cplx out[kHybridSlotStride];
    EXPECT_FALSE(NUV_TVOX_PVT_sparse_matrix_row_apply(out, signal.block.bands, matrix.rows[2], 2));
    EXPECT_EQ(out[76].re, 2);
}

}  // namespace
}  // namespace nuv
