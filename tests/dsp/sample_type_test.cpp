/*
 * Checks the dispatch from a data type code to its C++ sample type, and the conversion of samples
 * to float with full scale at 1. The first test lets the visitor's callback report the type it was
 * given and compares that with a table; the second compares conversions with exact powers of two
 * computed in double.
 */
#include "dsp/sample_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace tqs {
namespace {

TEST(SampleType, EachDataTypeHasItsCType)
{
    struct Case {
        uint32_t data_type;
        size_t bytes;  // 0: no samples
        bool is_integer;
    };
    const Case cases[] = {
        {TQS_DATA_BYTES, 0, false}, {TQS_DATA_AC3, 0, false},    {TQS_DATA_NATIVE, 4, false},
        {TQS_DATA_INT16, 2, true},  {TQS_DATA_INT32, 4, true},   {TQS_DATA_INT64, 8, true},
        {TQS_DATA_FLOAT, 4, false}, {TQS_DATA_DOUBLE, 8, false}, {9, 0, false},
    };
    for (const Case& c : cases) {
        // The callback overwrites these, so a code without samples must leave them at 0 and false.
        size_t bytes = 0;
        bool is_integer = false;
        const bool known = visit_sample_type(c.data_type, [&]<class Sample>(Sample) {
            bytes = sizeof(Sample);
            is_integer = std::is_integral_v<Sample>;
        });
        EXPECT_EQ(known, c.bytes != 0) << c.data_type;
        EXPECT_EQ(bytes, c.bytes) << c.data_type;
        EXPECT_EQ(is_integer, c.is_integer) << c.data_type;
    }
}

TEST(SampleType, ReadsFullScaleAsOne)
{
    for (const int32_t word : {INT32_MIN, -(1 << 30), -1, 0, 1, 12345 << 8, INT32_MAX}) {
        const double exact = std::ldexp(static_cast<double>(word), -31);
        // INT32_MAX has 31 significant bits and a float holds 24, so rounding gets half a unit of
        // leeway; for 0 the tolerance is zero.
        EXPECT_NEAR(sample_to_float(word), exact, std::abs(exact) * 0x1p-24) << word;
        // The high half of a 64-bit word is not read.
        EXPECT_EQ(sample_to_float(int64_t{word} + (int64_t{0x1234} << 32)), sample_to_float(word));
        const auto half = static_cast<int16_t>(word >> 16);
        EXPECT_EQ(sample_to_float(half), std::ldexp(static_cast<double>(half), -15)) << half;
    }
    EXPECT_EQ(sample_to_float(-1.0), -1.0f);
    EXPECT_EQ(sample_to_float(0.25f), 0.25f);
}

}  // namespace
}  // namespace tqs
