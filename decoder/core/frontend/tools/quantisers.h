// The mantissa quantisers of AC-3 (A/52 clause 7.3), for reading, skipping and packing alike.
#pragma once

#include <algorithm>
#include <array>

#include "common/const_math.h"
#include "decoder/core/frontend/tools/bit_allocation.h"

namespace omc {

// Bits per code, by bap.
inline constexpr std::array<int, kBapCount> zep_omc_int_qntztab{0, 5, 7, 3,  7,  4,  5,  6,
                                                                7, 8, 9, 10, 11, 12, 14, 16};

// Several values of `levels` steps each, as the digits of one code; the first is the most
// significant.
struct GroupCode {
    int levels;
    int members;

    constexpr int weight(int member) const
    {
        int product = 1;
        for (int later = member + 1; later < members; ++later) product *= levels;
        return product;
    }

    constexpr int largest() const { return weight(0) * levels - 1; }

    // A code that is too large saturates every member.
    constexpr int digit(int code, int member) const
    {
        return std::min(code, largest()) / weight(member) % levels;
    }
};

// The members of every code of `Bits` bits.
template <GroupCode Group, int Bits>
constexpr auto ungrouping_table()
{
    return zep::ct::table<std::array<int, Group.members>, 1 << Bits>([](int code) {
        return zep::ct::table<int, Group.members>(
            [code](int member) { return Group.digit(code, member); });
    });
}

// Baps 1 to 5 have levels that lie evenly around zero; the higher ones are two's-complement
// fractions.
inline constexpr int kFirstAsymmetricBap = 6;
inline constexpr std::array<GroupCode, kFirstAsymmetricBap> kSymmetricQuantisers{
    {{1, 1}, {3, 3}, {5, 3}, {7, 1}, {11, 2}, {15, 1}}};

// The baps whose codes hold more than one mantissa.
inline constexpr std::array<int, 3> kGroupedBaps{1, 2, 4};

}  // namespace omc
