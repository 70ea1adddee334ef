// The coding tools against known values and closed forms. The round trips cover them in concert.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <set>

#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/tools/aht.h"
#include "decoder/core/frontend/tools/bit_allocation.h"
#include "decoder/core/frontend/tools/block_float.h"
#include "decoder/core/frontend/tools/coupling.h"
#include "decoder/core/frontend/tools/denormalise.h"
#include "decoder/core/frontend/tools/drc.h"
#include "decoder/core/frontend/tools/enhanced_coupling.h"
#include "decoder/core/frontend/tools/exponents.h"
#include "decoder/core/frontend/tools/gaq.h"
#include "decoder/core/frontend/tools/mantissas.h"
#include "decoder/core/frontend/tools/spectral_extension.h"
#include "decoder/core/frontend/tools/stationarity.h"
#include "tests/decoder/core/bit_text.h"
#include "tests/support/stream/core_decoder.h"

namespace test {
namespace {

using namespace omc;

// Feeds hand-made bits, exponents and settings to the coding tools and compares the results with
// fixed numbers or with formulas worked out here. Bits turns a text into words with a cursor at
// the start, and sixteen zero bits after the text keep a slightly long read on defined data.
// Coefficients holds one block of exponents and mantissas that the tools fill through pointers.
// The small helpers widen results to int or turn a mantissa and exponent into a plain number for
// comparison. Several tests call a tool repeatedly on the same state, so the order of those calls
// matters.
struct Bits {
    explicit Bits(const std::string& text) : words(to_words(parse_bits(text).put(0, 16).bytes()))
    {
        zep_omc_int_bsod_init(words, 0, cursor);
    }

    std::vector<uint16_t> words;
    bs_cursor cursor;
};

struct Coefficients {
    // The pointers lead into this object, which must therefore outlive each buffer taken from it.
    fed_chbuf buffer() { return {exponents.data(), q15.data()}; }

    std::array<int16_t, kBlockBins> exponents{};
    std::array<int16_t, kBlockBins> q15{};
};

// Widening to int lets tables of small integer types be compared with plain lists and printed as
// numbers. The range must hold at least count values.
template <class Range>
std::vector<int> first(const Range& values, size_t count)
{
    return {values.begin(), values.begin() + count};
}

template <class Range>
int sum(const Range& values)
{
    // The int start value sets the type of the running total, so sums such as 50304 do not wrap in
    // 16 bits.
    return std::accumulate(values.begin(), values.end(), 0);
}

double value_of(BlockFloat value)
{
    // The mantissa counts in steps of 2^-15 and a larger exponent means a smaller value: {16384,
    // 1} is 0.25.
    return std::ldexp(value.mantissa, -15 - value.exponent);
}

TEST(Tables, MatchTheirCheckValues)
{
    EXPECT_EQ(sum(zep_omc_int_hth[0]), 50304);
    EXPECT_EQ(sum(zep_omc_int_hth[1]), 49776);
    EXPECT_EQ(sum(zep_omc_int_hth[2]), 47648);
    EXPECT_EQ(sum(zep_omc_int_dsp_latab), 3414);
    EXPECT_EQ(first(zep_omc_int_cpl_bndtab, 16),
              (std::vector{31, 35, 37, 39, 41, 42, 43, 44, 45, 45, 46, 46, 47, 47, 48, 48}));
    EXPECT_EQ(first(zep_omc_int_ecpd_begfbabndtab, 16),
              (std::vector{13, 25, 31, 35, 37, 39, 41, 42, 43, 44, 45, 45, 46, 47, 48, 49}));
    EXPECT_EQ(first(zep_omc_int_sec_duration_per_blk_table, 3), (std::vector{2796, 3043, 4194}));

    std::string strategies;
    // Each row becomes a group of six digits, so a wrong entry shows as one changed digit at its
    // place.
    for (const auto& row : zep_omc_int_afm_expstrtab) {
        for (const int strategy : row) strategies += std::to_string(strategy);
        strategies += ' ';
    }
    EXPECT_EQ(strategies,
              "100000 100003 100020 100033 200200 200203 200320 200333 201000 202003 202020 202033 "
              "203200 203203 203320 203333 310000 310003 320020 320033 320200 320203 320320 320333 "
              "331000 332003 332020 332033 333200 333203 333320 333333 ");

    // A set drops duplicates, so the count falls if a vector is repeated as well as if one is
    // missing.
    std::set<AhtVector> vectors;
    for (const auto& codebook : zep_omc_int_vq_tables)
        vectors.insert(codebook.begin(), codebook.end());
    EXPECT_EQ(vectors.size(), 956);
}

TEST(BitAllocation, GivesTheKnownBapsAndRefusesWhatCannotBe)
{
    std::array<int16_t, kBlockBins> exponents;
    for (int bin = 0; bin < kBlockBins; ++bin) {
        // The exponents form a sawtooth that rises slowly with the bin. They stay between 2 and
        // 17, and neighbours differ by at most 2.
        exponents[bin] = static_cast<int16_t>(2 + std::abs(bin % 16 - 8) + bin / 32);
    }
    btad_blkbai block{
        .sdcycod = 2, .fdcycod = 1, .sgaincod = 1, .dbpbcod = 2, .floorcod = 7, .csnroffst = 22};
    btad_chan channel{.block = &block, .fgaincod = 4};
    BitAllocation allocation{};
    // The lambda captures by reference, so the changes made to the channel below take effect at
    // the next call.
    const auto allocate = [&] {
        return zep_omc_int_btad_process({0, 253}, 0, zep_omc_int_bta_pvtab, exponents.data(),
                                        channel, allocation);
    };
    ASSERT_EQ(allocate(), kOk);
    EXPECT_EQ(first(allocation.baps, 16),
              (std::vector{9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 9, 9, 8, 8, 7}));
    EXPECT_EQ(sum(allocation.baps), 1208);

    channel.deltnseg = 2;
    // Offsets add up: 31 + 17 = 48. Two bands from there reach band 49, the last one, and a length
    // of 3 would run past it.
    channel.deltas = {{{31, 0, 0}, {17, 2, 0}}};
    EXPECT_EQ(allocate(), kOk);
    channel.deltas[1].deltlen = 3;
    EXPECT_EQ(allocate(), 0x802);

    channel.deltnseg = 0;
    MaskingCurve mask{};
    // The power densities come from the earlier allocation, so this step has to follow it. The
    // mask level 8160 is the highest accepted in the last band.
    for (const int level : {8160, 8161}) {
        mask[49] = static_cast<int16_t>(level);
        EXPECT_EQ(
            zep_omc_int_bta_calcbaps({0, 253}, allocation.psd.data(), channel, mask, false, {},
                                     zep_omc_int_bta_pvtab, allocation.baps.data(), nullptr),
            level == 8160 ? kOk : 0x801);
    }
}

TEST(Exponents, MustBeValidOnlyWithinTheirRange)
{
    // Three differences of -2 to 2 are packed in base 5. The 62 is 2 * 25 + 2 * 5 + 2, so the
    // codes run from 0 to 124; (-2, 1, 2) gives 19.
    const auto group = [](int a, int b, int c) { return field(25 * a + 5 * b + c + 62, 7); };
    const struct {
        std::string text;
        int expstr;
        bool is_coupling;
        int result;
        std::vector<int> exponents;
    } rows[]{
        {"0011" + group(-2, 1, 2), kExpD25, false, kOk, {3, 1, 1, 2, 2, 4, 4}},
        {"0001" + group(-1, -2, -2), kExpD45, false, kOk, {1, 0, 0, 0, 0}},
        {"0001" + group(-1, -2, -2), kExpD45, false, 0x701, {1, 0, 0, 0, 0, -2}},
        {"1100" + group(0, -1, 1), kExpD25, true, kOk, {24, 24, 23, 23, 24, 24}},
        {"1100" + group(0, 0, 1), kExpD25, true, 0x701, {24, 24, 24, 24, 25, 25}},
        {"0000" + field(125, 7), kExpD15, false, 0x701, {0, 2, 4, 6}},
    };
    // Rows two and three share their bits: the -2 that leads below zero matters only when the
    // sixth bin is in range. For coupling, 1100 is doubled to 24 and serves as a starting point,
    // not as a bin of its own. Code 125 is one above the largest valid group.
    for (const auto& row : rows) {
        Bits bits(row.text);
        const BinRange bins{0, static_cast<int>(row.exponents.size())};
        expd_pkexp packed;
        zep_omc_int_expd_saveptrs(row.expstr, bins, row.is_coupling, bits.cursor, packed);
        // Saving steps over the four bits of the first exponent and one group of seven. The
        // unpacking below then works from the saved state without the cursor.
        EXPECT_EQ(bits.cursor.position, 11);
        std::vector<int16_t> exponents(bins.end);
        EXPECT_EQ(zep_omc_int_expd_unp(bins, packed, exponents.data()), row.result) << row.text;
        EXPECT_EQ(first(exponents, bins.end), row.exponents);
    }
}

TEST(Mantissas, GroupsSpanChannelsAndInvalidCodesSaturate)
{
    // Levels 0 1 2 of three, 10 0 of eleven, then invalid codes of five, seven and fifteen levels.
    const std::string text =
        field(5, 5) + field(110, 7) + field(127, 7) + "111 1111 10000000000000" + field(31, 5);
    // Bins of one bap share a group even across channels. The first group's levels 0 and 1 go to
    // the first channel and level 2 to the second channel's bin 1. The last five bits are read
    // only when its bin 3 needs a new group.
    const std::vector<uint8_t> baps[]{{1, 4, 2, 1, 3, 5, 14, 0}, {2, 1, 4, 1, 2}};
    const std::vector<int> expected[]{{-21845, 29789, 26214, 0, 28087, 30583, -32768, 0},
                                      {26214, 21845, -29789, 21845, 26214}};
    Bits read(text);
    Bits skipped(text);
    // Both group states live outside the loop, because the second channel uses values left over
    // from the first.
    MantissaGroups read_groups;
    MantissaGroups skipped_groups;
    Coefficients out;
    for (int ch = 0; ch < 2; ++ch) {
        const BinRange bins{0, static_cast<int>(baps[ch].size())};
        zep_omc_int_mntd_unp(bins, baps[ch].data(), {}, read_groups, read.cursor, out.buffer());
        zep_omc_int_mntd_skip(bins, baps[ch].data(), skipped_groups, skipped.cursor);
        EXPECT_EQ(first(out.q15, bins.end), expected[ch]);
        // Skipping must consume the same bits as reading, or whatever follows would be read from
        // the wrong place.
        EXPECT_EQ(skipped.cursor.position, read.cursor.position);
    }
    EXPECT_EQ(read.cursor.position, parse_bits(text).size());
    // Bin 7 has a bap of 0 and no dither, so it is marked as zero by exponent 24. The second
    // channel has only five bins and leaves it alone.
    EXPECT_EQ(first(out.exponents, 8), (std::vector{0, 0, 0, 0, 0, 0, 0, 24}));
}

TEST(Mantissas, DitherIsTheScaledMeanOfTwoDraws)
{
    // From 1 the generator first gives 47992, which is -17544 as a signed value.
    const std::vector<uint8_t> baps{0, 3};
    Bits bits("011");
    MantissaGroups groups;
    Coefficients out;
    uint16_t state = 1;
    zep_omc_int_mntd_unp({0, 2}, baps.data(), {true, &state}, groups, bits.cursor, out.buffer());
    // The product is above the largest 32-bit int, hence the LL.
    const int second = (47989 * 47992LL + 3) % 65536;
    const int mean = (-17544 + static_cast<int16_t>(second)) >> 1;
    // Two draws are used for the one bin without bits; the bin with bap 3 takes none.
    EXPECT_EQ(state, second);
    // The factor 23170 / 32768 is the square root of a half, and 28378 / 32768 below is half the
    // square root of three.
    EXPECT_EQ(load_bin(out.buffer(), 0), (BlockFloat{mean * 23170 >> 15, 0}));
    state = 1;
    EXPECT_EQ(zep_omc_int_ahtd_getdither({true, &state}, 5), (BlockFloat{mean * 28378 >> 15, 4}));
}

TEST(HybridTransform, SpreadsAVectorOverTheSixBlocks)
{
    std::array<Coefficients, 6> blocks;
    ChannelBuffers buffers;
    // The buffers point into the blocks array, and each block receives one value in its bin 0.
    for (int block = 0; block < 6; ++block) buffers[block] = blocks[block].buffer();
    const uint8_t bap = 1;
    Bits bits("00 00");
    GaqGains gains;
    ASSERT_EQ(zep_omc_int_ahtd_unpmants({0, 1}, &bap, {}, gains, bits.cursor, buffers), kOk);
    const double expected[]{0.86642, -0.36339, 0.52565, 0.27850, -0.09788, 0.10309};
    for (int block = 0; block < 6; ++block) {
        EXPECT_NEAR(value_of(load_bin(buffers[block], 0)), expected[block], 1e-4);
    }
}

TEST(HybridTransform, GainAdaptiveLevelsFollowTheirClosedForms)
{
    // Code widths for baps 8 to 19; they grow by one bit up to 12, then by two.
    const int widths[]{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16};
    for (int bap = 8; bap <= 19; ++bap) {
        const int bits = widths[bap - 8];
        const int half = 1 << (bits - 1);
        const auto level = [bap](int gain, const std::string& text, int result = kOk) {
            Bits stream(text);
            AhtVector values{};
            EXPECT_EQ(zep_omc_int_unpgaqmants(gain, bap, stream.cursor, values), result);
            return values[0];
        };
        for (const int code : {1 - half, -1, 0, 1, half / 2, half - 1}) {
            // The codes are symmetric around zero. With 3 bits half is 4, and code 1 gives 2/7 of
            // full scale, about 9362.
            EXPECT_NEAR(level(1, field(code, bits)), 32768.0 * 2 * code / (2 * half - 1), 2) << bap;
        }
        // The most negative code has no positive partner. It is refused at gain 1 but accepted
        // without gain-adaptive quantisation.
        level(1, field(half, bits), 0x2705);
        EXPECT_EQ(level(kNoGaq, field(half, bits)), -32767);
        if (bap > 16) continue;

        // Large values start where the small ones end, and are symmetric.
        const std::string escape_2 = field(half / 2, bits - 1);
        const std::string escape_4 = field(half / 4, bits - 2);
        EXPECT_EQ(level(2, field(-1, bits - 1)), -32768 / half);
        EXPECT_EQ(level(2, escape_2 + field(-1, bits - 1)), -16384);
        EXPECT_EQ(level(4, escape_4 + field(0, bits)), 8192);
        EXPECT_NEAR(level(2, escape_2 + field(half / 2 - 1, bits - 1)),
                    32768 * (0.5 + (half / 2 - 1.0) / (half - 1)), 2);
        EXPECT_NEAR(level(4, escape_4 + field(-half, bits)),
                    -32768 * (0.25 + 3 * (half - 1.0) / (4 * half - 2)), 2);
    }
}

TEST(BlockFloat, NormalisesTowardsFullScaleAndMarksZero)
{
    EXPECT_EQ(multiply({16384, 5}, {16384, -3}), (BlockFloat{16384, 3}));
    // The product is -0.25, kept as -1 * 2^-2, since a negative mantissa can reach -32768. A
    // product of +1 has no such form and saturates at 32767.
    EXPECT_EQ(multiply({-16384, 0}, {16384, 0}), (BlockFloat{-32768, 2}));
    EXPECT_EQ(multiply({-32768, 0}, {-32768, 0}), (BlockFloat{32767, 0}));
    EXPECT_EQ(add({16384, 0}, {16384, 0}), (BlockFloat{16384, -1}));
    // The second term is only -2^-16 and is lost against 0.5.
    EXPECT_EQ(add({16384, 0}, {-32768, 16}), (BlockFloat{16384, 0}));
    EXPECT_EQ(subtract({16384, 0}, {16384, 0}), (BlockFloat{0, 24}));
    EXPECT_EQ(subtract({16384, 2}, {16384, 0}), (BlockFloat{-24576, 1}));
    for (int value = 1; value < 32768; ++value) {
        const int root = zep_omc_int_spxd_fixsqrt(value);
        // The root is the largest whose square, cut to 15 fraction bits, does not exceed the
        // value: 8192 gives 16384.
        ASSERT_TRUE(root * root >> 15 <= value && (root + 1) * (root + 1) >> 15 > value) << value;
    }
}

TEST(DynamicRange, FollowsTheModeAndTheScales)
{
    constexpr double kElevenDecibels = 2 * (1 + (7509.0 / 4096 - 1));
    constexpr double kMinusElevenDecibels = (1 + (2 - 7509.0 / 4096)) / 4;
    // A dynrng of this size doubles the gain; half of it gives 1.5, as steps between powers of two
    // are linear.
    constexpr int16_t kDouble = 0x20 * 128;
    const struct {
        bool attenuates;
        DrcControls controls;
        ProgramWords program;
        int16_t dynrng;
        double gain;
    } rows[]{
        {false, {.mode = 2}, {31}, 0, 1},
        {false, {.mode = 2}, {19}, 0, 0.25},
        {false, {.mode = 2}, {0}, kDouble / 2, 1.5},
        {false, {.mode = 1}, {28}, 0, std::sqrt(0.5)},
        {false, {.mode = 0, .boost_scale = 50}, {20}, 2 * kDouble, 2},
        {true, {.mode = 1}, {31}, 0, kMinusElevenDecibels},
        {true, {.mode = 2, .cut_scale = 0}, {31}, -kDouble, 0.5},
        {true, {.mode = 2, .boost_scale = 0}, {31}, kDouble, 1},
        {false, {.mode = 3}, {31, true, 0x2000}, 0, 16 * 0.9166259765625},
        {true, {.mode = 7}, {31, true, 0}, -kDouble, kElevenDecibels / 2},
        {true, {.mode = 3}, {31}, kDouble, 2 * kMinusElevenDecibels},
        {false, {.mode = 8}, {25}, kDouble, 0.5},
        {false, {.mode = 3, .is_off = true, .output_scale = 25}, {25, true, 0x2000}, 0, 0.125},
        {false, {.mode = 2, .output_scale = 0}, {31}, 0, 0},
    };
    // A program level of 25 instead of 31 halves the gain, and 19 quarters it. In the row that is
    // switched off, 0.5 from level 25 times an output scale of 25 percent gives 0.125, so the
    // compression word has no part in it.
    for (const auto& row : rows) {
        DrcWord word{.dynrng = row.dynrng};
        zep_omc_int_drcd_setup(row.attenuates, row.controls, row.program, word);
        // The tolerance is relative, so a gain of zero must be met exactly.
        EXPECT_NEAR(std::ldexp(word.gain_mantissa, word.gain_exponent), row.gain, 1e-7 * row.gain)
            << &row - rows;
        EXPECT_TRUE(row.gain == 0 || (word.gain_mantissa >= 0.5f && word.gain_mantissa < 1));
    }
}

TEST(Denormalisation, ClipsBoundsItsPowersAndUsesUpTheGainRange)
{
    const std::vector<int16_t> exponents{3, 0, -500, 500, 2};
    const std::vector<float> mantissas{0.5f, -0.75f, 0.5f, 1, 0};
    std::vector<float> expected(kBlockBins);
    // The fill of 9 shows that bins above the range are set to zero as well.
    std::vector<float> out(kBlockBins, 9);
    const DrcWord word{.gain_exponent = 2, .gain_mantissa = 0.5f};
    ChannelGain gain{&word, 3};
    zep_omc_int_exmd_denorm({0, 5}, exponents.data(), mantissas.data(), gain, out.data());
    // The gain is 0.5 * 2^2 = 2. So 0.5 * 2^-3 becomes 0.125, and -1.5 is clipped to -1. The
    // exponent 500 would give 2^-499, but the power is bounded and the result stays at 2^-32.
    std::ranges::copy(std::array{0.125f, -1.0f, 1.0f, 0x1p-32f}, expected.begin());
    EXPECT_EQ(out, expected);
    EXPECT_EQ(gain.gainrng, 2);
}

TEST(Stationarity, SwitchesWithHysteresis)
{
    decorr_link link{.detection_enabled = true};
    // Of the largest possible roughness: steps of 1 in all bins are a half.
    const auto judge = [&link](int steps_in_a_hundred, int expstr = kExpD15) {
        std::array<int16_t, 101> exponents{};
        // Ones and zeros alternate, so each of these bins differs from its neighbour by 1. The
        // count must be even: an odd one would end on a 1 and add a further step down.
        for (int bin = 1; bin <= steps_in_a_hundred; ++bin) exponents[bin] = bin % 2 != 0;
        zep_omc_int_decorr_exm_stationarity_control(link, exponents.data(), true, expstr, {0, 101});
        return link.is_stationary;
    };
    // The link remembers its last verdict, so the order counts. A share of 86 keeps the present
    // state, first not stationary and later stationary; 94 switches it on, though not with
    // kExpD25, and 76 switches it off.
    EXPECT_FALSE(judge(86));
    EXPECT_FALSE(judge(94, kExpD25));
    EXPECT_TRUE(judge(94));
    EXPECT_TRUE(judge(86));
    EXPECT_FALSE(judge(76));
}

}  // namespace
}  // namespace test
