#include "common/variable_bits.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/bit_io.h"
#include "tests/support/bit_string.h"

namespace {

// The code written from its closed form: a value of n groups is the n groups read as one number,
// plus 2^g + 2^2g + ... + 2^(n-1)g, what all the shorter codes stand for.
test::BitString closed_form_code(uint64_t value, unsigned group_bits)
{
    unsigned groups = 1;
    uint64_t shorter = 0;
    while (groups * group_bits < 64 && (value - shorter) >> groups * group_bits != 0) {
        shorter += uint64_t{1} << groups * group_bits;
        ++groups;
    }
    const uint64_t number = value - shorter;
    test::BitString code;
    for (unsigned group = groups; group-- > 0;) {
        code.put(number >> group * group_bits, group_bits);
        code.flag(group > 0);
    }
    return code;
}

}  // namespace

TEST(VariableBits, WritesTheClosedFormAndReadsItBack)
{
    struct Case {
        uint64_t value;
        unsigned group_bits;
        unsigned groups;
    };
    const Case cases[] = {
        {0, 2, 1},     {3, 2, 1},   {4, 2, 2},           {19, 2, 2},    {20, 2, 3},
        {255, 8, 1},   {256, 8, 2}, {65791, 8, 2},       {65792, 8, 3}, {2047, 11, 1},
        {2048, 11, 2}, {5, 1, 2},   {0xFFFF'FFFF, 5, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zep::variable_bits_groups(c.value, c.group_bits), c.groups) << c.value;

        test::BitString written;
        auto put = [&](uint64_t group, bool announces_another) {
            written.put(group, c.group_bits);
            written.flag(announces_another);
        };
        zep::write_variable_bits(c.value, c.group_bits, put);
        const test::BitString expected = closed_form_code(c.value, c.group_bits);
        ASSERT_EQ(written.bytes(), expected.bytes()) << c.value << " in groups of " << c.group_bits;
        EXPECT_EQ(written.size(), c.groups * (c.group_bits + 1));

        zep::BitReader in(written.bytes());
        uint64_t value = 0;
        EXPECT_TRUE(zep::read_variable_bits(in, c.group_bits, c.groups, value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(in.position(), written.size());

        // One group fewer than the code has is refused, after the flag that announces the last.
        if (c.groups == 1) continue;
        zep::BitReader short_of_one(written.bytes());
        EXPECT_FALSE(zep::read_variable_bits(short_of_one, c.group_bits, c.groups - 1, value));
        EXPECT_EQ(short_of_one.position(), (c.groups - 1) * (c.group_bits + 1));
    }
}
