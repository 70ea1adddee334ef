#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/bit_io.h"
#include "common/carver.h"
#include "common/const_math.h"
#include "common/denormal_guard.h"
#include "common/field_reader.h"
#include "common/q31.h"
#include "common/ring_position.h"
#include "common/saturate.h"
#include "tests/support/bit_string.h"
#include "tests/support/guarded_memory.h"
#include "tests/support/signals.h"

namespace {

TEST(Carver, LiveWalkFitsTheDrySizeAtEveryAlignment)
{
    const auto lay_out = [](zep::Carver& memory) {
        memory.take<char>(3);
        memory.take<double>();
        return memory.buffer<float>(5);
    };
    for (size_t misalignment = 0; misalignment < 32; ++misalignment) {
        test::GuardedMemory block(zep::carved_size(lay_out), 0xFF, misalignment);
        zep::Carver memory(block.data());
        float* samples = lay_out(memory);
        EXPECT_EQ(samples, tqs_align32(samples));
        EXPECT_EQ(samples[4], 0.0f);
    }
}

TEST(ConstMath, AgreesWithTheRunTimeLibrary)
{
    test::Random random(1);
    for (int i = 0; i < 1000; ++i) {
        const double x = random.uniform(-20, 20);
        const double positive = std::exp(x);
        EXPECT_NEAR(zep::ct::sin(x), std::sin(x), 1e-14);
        EXPECT_NEAR(zep::ct::cos(x), std::cos(x), 1e-14);
        EXPECT_NEAR(zep::ct::exp(x) / positive, 1, 1e-14);
        EXPECT_NEAR(zep::ct::log(positive), x, 1e-14);
        EXPECT_NEAR(zep::ct::sqrt(positive) / std::sqrt(positive), 1, 1e-15);
    }
    static_assert(zep::ct::cos_pi(0.5) == 0 && zep::ct::sin_pi(-0.5) == -1);
}

TEST(BitCursor, WritesAndReadsFieldsOfEveryWidthAndIsSafeBeyondTheEnd)
{
    constexpr uint32_t kPattern = 0xDEADBEEF;
    test::BitString expected;
    test::Bytes bytes(66, 0x55);
    zep::BitWriter writer(bytes);
    for (unsigned width = 0; width <= 32; ++width) {
        expected.put(kPattern, width);
        writer.write(kPattern, width);
    }
    EXPECT_FALSE(writer.overrun());
    writer.write(kPattern, 32);
    EXPECT_TRUE(writer.overrun());
    ASSERT_EQ(bytes, expected.bytes());

    zep::BitReader reader(bytes);
    for (unsigned width = 0; width <= 32; ++width) {
        EXPECT_EQ(reader.read(width), kPattern & ((uint64_t{1} << width) - 1));
    }
    EXPECT_EQ(reader.read(32), 0u);
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(Saturate, ClipsAndTurnsNanIntoZero)
{
    EXPECT_EQ(zep::saturate<int32_t>(0x1p31f), INT32_MAX);
    EXPECT_EQ(zep::saturate<int32_t>(-INFINITY), INT32_MIN);
    EXPECT_EQ(zep::saturate<int16_t>(NAN), 0);
    EXPECT_EQ(zep::saturate<uint8_t>(-3), 0);
}

TEST(DenormalGuard, FlushesOnlyWhileItLives)
{
    volatile float tiny = 1e-37f;
    volatile float flushed = 1;
    {
        const zep::DenormalGuard guard;
        flushed = tiny * 1e-3f;
    }
    EXPECT_EQ(float{flushed}, 0.0f);
    EXPECT_GT(tiny * 1e-3f, 0.0f);
}

}  // namespace

TEST(Q31, RoundsOrTruncatesAndSaturatesAsDoublePrecisionDoes)
{
    const float values[] = {0.0f,      -0.0f,       0.5f,     -1.0f,        1.0f,
                            2.0f,      -2.0f,       0x1p-32f, 0x3p-32f,     -0x3p-32f,
                            0.999999f, -0.3333333f, 1e-9f,    std::nanf("")};
    for (const float value : values) {
        const double scaled = std::isnan(value) ? 0 : std::ldexp(double{value}, 31);
        const auto word = [](double x) {
            return static_cast<int32_t>(std::clamp(x, -0x1p31, 0x1p31 - 1));
        };
        EXPECT_EQ(zep::to_q31(value), word(std::nearbyint(scaled))) << value;
        EXPECT_EQ(zep::to_q31_truncated(value), word(std::trunc(scaled))) << value;
        // Floats of 2^-7 and more are whole numbers of steps.
        if (std::abs(value) < 1 && std::abs(value) >= 0x1p-7f) {
            EXPECT_EQ(zep::from_q31(zep::to_q31(value)), value) << value;
        }
    }
    EXPECT_EQ(zep::from_q31(INT32_MIN), -1.0f);
    EXPECT_EQ(zep::from_q31(int64_t{1} << 32), 2.0f);
}

TEST(RingPosition, StepsAndLooksBackAsModularArithmeticDoes)
{
    for (unsigned length = 1; length <= 6; ++length) {
        for (unsigned position = 0; position < length; ++position) {
            EXPECT_EQ(zep::ring_next(position, length), (position + 1) % length);
            EXPECT_EQ(zep::ring_previous(position, length), (position + length - 1) % length);
            for (unsigned stride = 2; stride <= length; ++stride) {
                if (length % stride != 0 || position % stride != 0) continue;
                EXPECT_EQ(zep::ring_next(position, length, stride), (position + stride) % length)
                    << position << " + " << stride;
            }
            for (unsigned offset = 0; offset <= length; ++offset) {
                const auto after = static_cast<unsigned>((position + offset) % length);
                EXPECT_EQ(zep::ring_add(position, offset, length), after);
                EXPECT_EQ(zep::ring_back(after, offset, length), position)
                    << after << " - " << offset;
            }
        }
    }
    static_assert(zep::ring_back(0, 1, 4) == 3 && zep::ring_next(size_t{79}, 80) == 0);
}

namespace {

// Eight bits 1011'0110 that refuse a field running past their end, and count what is asked.
struct EightBits {
    zep::BitReader bits;
    int reads = 0;
};

bool read_field(EightBits& source, unsigned count, uint32_t& word)
{
    ++source.reads;
    if (count > source.bits.remaining()) return false;
    word = source.bits.read(count);
    return true;
}

template <zep::AfterFailure kAfterFailure>
std::vector<uint32_t> fields_after_failure(EightBits& source)
{
    zep::StickyFieldReader<EightBits, uint32_t, kAfterFailure> in(source);
    std::vector<uint32_t> fields{in.read(3), in.read(9), in.read(2), in.read(3)};
    EXPECT_FALSE(in.ok());
    return fields;
}

}  // namespace

TEST(StickyFieldReader, StopsOrReadsOnAfterTheFirstFailure)
{
    const uint8_t byte[] = {0xB6};
    EightBits stopping{zep::BitReader(byte)};
    EXPECT_EQ(fields_after_failure<zep::AfterFailure::stop>(stopping),
              (std::vector<uint32_t>{5, 0, 0, 0}));
    EXPECT_EQ(stopping.reads, 2);
    EXPECT_EQ(stopping.bits.position(), 3u);

    EightBits reading_on{zep::BitReader(byte)};
    EXPECT_EQ(fields_after_failure<zep::AfterFailure::read_on>(reading_on),
              (std::vector<uint32_t>{5, 0, 2, 6}));
    EXPECT_EQ(reading_on.reads, 4);
}
