#include "decoder/core/frontend/tools/exponents.h"

#include <algorithm>

#include "common/const_math.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

constexpr int kGroupMembers = kExponentGroup.members;
constexpr int kLargestGroupSize = 4;

// The three exponents of each group code, relative to the one before the group.
constexpr auto zep_omc_int_gbl_ungrp5 =
    zep::ct::table<std::array<int16_t, kGroupMembers>, 1 << kExponentGroupBits>([](int code) {
        std::array<int16_t, kGroupMembers> offsets{};
        int offset = 0;
        for (int member = 0; member < kGroupMembers; ++member) {
            offset += kExponentGroup.digit(code, member) - kMaxExponentStep;
            offsets[member] = static_cast<int16_t>(offset);
        }
        return offsets;
    });

// Returns the largest group code.
template <int GroupSize>
int ungroup(bs_cursor cursor, int group_count, int exponent, int16_t* out)
{
    int largest_code = 0;
    for (int group = 0; group < group_count; ++group) {
        const int code = cursor.read(kExponentGroupBits);
        largest_code = std::max(largest_code, code);
        const auto offsets = zep_omc_int_gbl_ungrp5[code];
        for (const int offset : offsets) {
            out = std::fill_n(out, GroupSize, static_cast<int16_t>(exponent + offset));
        }
        exponent += offsets.back();
    }
    return largest_code;
}

}  // namespace

void zep_omc_int_expd_saveptrs(int expstr, BinRange bins, bool is_coupling, bs_cursor& cursor,
                               expd_pkexp& packed)
{
    // The first bin of a channel has the absolute exponent. The coupling channel's has not, but its
    // range is even, so the same count holds.
    const int group_size = zep_omc_int_grpsz_tab[expstr];
    const int bins_per_group = kGroupMembers * group_size;
    const int group_count = (bins.end - bins.start - 1 + bins_per_group - 1) / bins_per_group;
    packed = {group_size, group_count, is_coupling, cursor};
    zep_omc_int_bsod_skip(cursor, packed_exponent_bits(group_count));
}

int zep_omc_int_expd_unp(BinRange bins, const expd_pkexp& packed, int16_t* exponents)
{
    // The last group may reach beyond the range, where its exponents need not be valid.
    std::array<int16_t, kBlockBins + kGroupMembers * kLargestGroupSize> padded;
    bs_cursor cursor = packed.cursor;
    const int absolute = cursor.read(kAbsoluteExponentBits) * (packed.is_coupling ? 2 : 1);
    padded[bins.start] = static_cast<int16_t>(absolute);
    int16_t* const first = &padded[bins.start + (packed.is_coupling ? 0 : 1)];

    int largest_code = 0;
    switch (packed.group_size) {
        case 1: largest_code = ungroup<1>(cursor, packed.group_count, absolute, first); break;
        case 2: largest_code = ungroup<2>(cursor, packed.group_count, absolute, first); break;
        case 4: largest_code = ungroup<4>(cursor, packed.group_count, absolute, first); break;
        default: return kErrExponentGroupSize;
    }

    uint16_t largest = 0;  // a negative exponent counts as huge
    for (int bin = bins.start; bin < bins.end; ++bin) {
        exponents[bin] = padded[bin];
        largest = std::max(largest, static_cast<uint16_t>(padded[bin]));
    }
    return largest_code > kExponentGroup.largest() || largest > kMaxExponent ? kErrExponent : kOk;
}

}  // namespace omc
