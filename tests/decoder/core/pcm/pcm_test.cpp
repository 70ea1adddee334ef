/*
 * Checks how float samples become integers of 16, 32 or 64 bits within a single buffer, and the
 * shape of the crossfade window. The conversion tests run through one helper that lets the output
 * overwrite the input, and compare exact values, including the different rounding of whole groups
 * and of the samples left over. The window is compared with a table and then tested for weights
 * that add up to one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decoder/core/pcm/crossfade.h"
#include "decoder/core/pcm/sample_conversion.h"

namespace omc {
namespace {

template <class Word>
std::vector<Word> converted_in_place(std::vector<float> samples, uint32_t type, Rounding rounding)
{
    std::vector<Word> words(samples.size());
    // The count is taken from words, since samples doubles here to give 64-bit results room over
    // 32-bit floats.
    samples.resize(2 * words.size());
    convert_samples(samples.data(), samples.data(), words.size(), type, rounding);
    std::memcpy(words.data(), samples.data(), words.size() * sizeof(Word));
    return words;
}

TEST(SampleConversion, TruncatesWholeGroupsRoundsTheRestAndSaturates)
{
    // 0.00002 is 0.66 of a 16-bit step. At index 3, in a whole group of four, it is truncated to
    // 0; at index 6, among the three left over, it is rounded to 1.
    const std::vector<float> shorts{0.99999f, -1.5f, 0.5f, 0.00002f, 0.99999f, -1, 0.00002f};
    EXPECT_EQ(converted_in_place<int16_t>(shorts, TQS_DATA_INT16, Rounding::truncated),
              (std::vector<int16_t>{32767, -32768, 16384, 0, 32767, -32768, 1}));
    EXPECT_EQ(converted_in_place<int16_t>(shorts, TQS_DATA_INT16, Rounding::nearest),
              (std::vector<int16_t>{32767, -32768, 16384, 1, 32767, -32768, 1}));

    std::vector<float> many(23, 0.00005f);  // 1.6 steps
    // A value that saturates inside a group must leave its neighbours alone.
    many[5] = 2;
    std::vector<int16_t> expected(20, 1);
    expected[5] = 32767;
    // Of the 23 samples, 20 are in whole groups and the last three round 1.6 up to 2.
    expected.resize(many.size(), 2);
    EXPECT_EQ(converted_in_place<int16_t>(many, TQS_DATA_INT16, Rounding::truncated), expected);

    const float step = 0x1.8p-32f;  // three quarters of the last bit
    const std::vector<float> longs{1, -2, step, -step, step};
    EXPECT_EQ(converted_in_place<int32_t>(longs, TQS_DATA_INT32, Rounding::truncated),
              (std::vector<int32_t>{INT32_MAX, INT32_MIN, 0, 0, 1}));
    EXPECT_EQ(converted_in_place<int32_t>(longs, TQS_DATA_INT32, Rounding::nearest),
              (std::vector<int32_t>{INT32_MAX, INT32_MIN, 1, -1, 1}));
    // The 64-bit results keep the 32-bit scale and limits, and are rounded even when truncation is
    // asked for.
    EXPECT_EQ(converted_in_place<int64_t>(longs, TQS_DATA_INT64, Rounding::truncated),
              (std::vector<int64_t>{INT32_MAX, INT32_MIN, 1, -1, 1}));
}

TEST(Crossfade, WindowHasTheKnownValuesAndIsComplementary)
{
    constexpr int kLowerHalf[]{40,    354,   982,   1916,  3146,  4662,  6448,  8488,
                               10762, 13248, 15922, 18758, 21728, 24806, 27960, 31160};
    for (int i = 0; i < kCrossfadeLength / 2; ++i) {
        // Fading from 0 to 65536 shows the weight of the second signal: 40 / 65536 at the first
        // sample.
        EXPECT_EQ(crossfade(i, 0, 65536), static_cast<float>(kLowerHalf[i]));
        // Between two equal values the fade must return exactly that value, without a ripple from
        // rounding.
        EXPECT_EQ(crossfade(i, 1, 1), 1.0f);
    }
}

}  // namespace
}  // namespace omc
