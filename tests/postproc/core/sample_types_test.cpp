/*
 * Sends floats through write_samples into a buffer of each sample type and back through
 * read_samples. One helper does the trip for a given type and stride, and the test supplies values
 * that probe clipping and rounding together with the result each type must give.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "postproc/core/input/pcm_input.h"
#include "postproc/core/output/write_out.h"

namespace nuv {
namespace {

constexpr size_t kLength = 8;
constexpr size_t kFirst = 3;

// Writes `values` to the second of two separate buffers, and reads them back from there.
template <class Sample>
void expect_round_trip(uint32_t type, size_t stride, std::vector<float> values,
                       const std::vector<Sample>& expected, float step)
{
    SCOPED_TRACE(testing::Message() << "type " << type << ", stride " << stride);
    // Both buffers start filled with this marker. Comparing whole vectors then shows any write
    // ahead of the first frame or in the gaps between strides. With a stride of 2, the first
    // sample belongs at index 3 * 2 = 6.
    constexpr Sample kUntouched = 77;
    std::vector<Sample> left((kFirst + kLength) * stride, kUntouched);
    std::vector<Sample> right = left;
    std::vector<Sample> wanted = left;
    for (size_t i = 0; i < kLength; ++i) wanted[(kFirst + i) * stride] = expected[i];

    void* pointers[] = {left.data(), right.data()};
    const tqs_buffer buffer{2, stride, type, pointers};
    float silence[kLength] = {};
    // Three channels are offered to a buffer that has two, and the third pointer is null, so the
    // writer must not touch it.
    write_samples(buffer, kFirst, {3, kLength, {silence, values.data(), nullptr}});
    EXPECT_EQ(right, wanted);
    EXPECT_EQ(left[kFirst * stride], 0);

    float read[kLength];
    read_samples(read, buffer, 1, kFirst);
    for (size_t i = 0; i < kLength; ++i) EXPECT_EQ(read[i], static_cast<float>(expected[i]) * step);
}

TEST(SampleTypes, RoundAndSaturateAtAnyStride)
{
    // The step is the size of one integer unit. The values ±1 and ±3 reach or pass full scale: -1
    // fits exactly as -32768, while 1 has to clip to 32767. Half a step rounds to 0 and one and a
    // half to 2, which is rounding to even on ties.
    const auto around = [](float step) {
        return std::vector<float>{1, -1, 3, -3, 0.25f, 0.5f * step, 1.5f * step, -1.75f * step};
    };
    constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
    for (const size_t stride : {1, 2, 6}) {
        expect_round_trip<int16_t>(TQS_DATA_INT16, stride, around(0x1p-15f),
                                   {32767, -32768, 32767, -32768, 8192, 0, 2, -2}, 0x1p-15f);
        expect_round_trip<int32_t>(TQS_DATA_INT32, stride, around(0x1p-31f),
                                   {kMax, kMin, kMax, kMin, 1 << 29, 0, 2, -2}, 0x1p-31f);
        // The 64-bit result depends on the stride. At 1 and 2 the fraction is dropped, so 1.5
        // gives 1 and -1.75 gives -1; at 6 they round to 2 and -2.
        const int64_t near_two = stride > 2 ? 2 : 1;
        expect_round_trip<int64_t>(TQS_DATA_INT64, stride, around(0x1p-31f),
                                   {kMax, kMin, kMax, kMin, 1 << 29, 0, near_two, -near_two},
                                   0x1p-31f);
        // Floating-point types must keep values beyond full scale, so 3 stays 3.
        const std::vector<float> values = around(1);
        expect_round_trip<float>(TQS_DATA_NATIVE, stride, values, values, 1);
        expect_round_trip<double>(TQS_DATA_DOUBLE, stride, values, {values.begin(), values.end()},
                                  1);
    }
}

}  // namespace
}  // namespace nuv
