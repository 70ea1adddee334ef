/*
 * Fits exponents to the coded form and writes them to the bit stream. The first step splits six
 * blocks into runs that share one set of exponents, limits the steps between groups and rescales
 * the mantissas to match. It returns the group counts, which zep_omc_int_expe_pac needs to turn
 * the exponents into differences, pack them and write them. Packing happens in place, so the
 * exponents are lost once written.
 */
#include "decoder/core/encoder/exponent_encoder.h"

#include <algorithm>
#include <array>
#include <span>

#include "decoder/core/frontend/tools/exponents.h"

namespace omc {
namespace {

constexpr int kMaxAbsoluteExponent = (1 << kAbsoluteExponentBits) - 1;
constexpr int kGroupMembers = kExponentGroup.members;

using Exponents = std::array<int16_t, kBlockBins>;

Exponents smallest_exponents(int end_bin, std::span<const fed_chbuf> blocks)
{
    Exponents smallest;
    smallest.fill(kMaxExponent);
    for (const fed_chbuf& block : blocks) {
        for (int bin = 0; bin < end_bin; ++bin) {
            // The smallest exponent belongs to the largest coefficient, so it suits every block of
            // the run. Negative exponents count as 0, and bins from end_bin on keep the maximum.
            smallest[bin] = std::clamp<int16_t>(block.exponents[bin], 0, smallest[bin]);
        }
    }
    return smallest;
}

// The coding tools can take a coefficient beyond full scale, where it has to clip.
void adopt_exponents(int end_bin, const Exponents& shared, const fed_chbuf& block)
{
    constexpr int kMaxShift = 31;
    for (int bin = 0; bin < end_bin; ++bin) {
        // An exponent of 7 lowered to 5 gives a shift of 2, and the mantissa drops to a quarter to
        // keep its value. A negative shift arises only from an exponent below zero; the mantissa
        // then grows and may clip.
        const int shift = std::clamp(block.exponents[bin] - shared[bin], -kMaxShift, kMaxShift);
        const float factor =
            shift < 0 ? zep_omc_int_gbl_lshftab[-shift] : zep_omc_int_gbl_rshftab[shift];
        block.mantissas[bin] = std::clamp(block.mantissas[bin] * factor, -1.0f, 1.0f);
        block.exponents[bin] = shared[bin];
    }
}

}  // namespace

void zep_omc_int_tentexps_seg(int end_bin, int count, int group_size, int16_t* exponents)
{
    // Entry 0 is the absolute exponent, and entry g the one of the g-th group.
    const auto group_bins = [&](int group) {
        // With a group size of 4, group 2 covers bins 5 to 8. The last group is cut off at
        // end_bin.
        const int start = 1 + (group - 1) * group_size;
        return std::span(exponents + start, std::min(group_size, end_bin - start));
    };
    std::array<int, kBlockBins> values;
    values[0] = std::min<int>(exponents[0], kMaxAbsoluteExponent);
    // Going up limits the rises and coming back limits the falls, by lowering values only, so no
    // coefficient outgrows its exponent. With a step of 2, the values 3, 9, 1 become 3, 5, 1 and
    // then 3, 3, 1.
    for (int group = 1; group <= count; ++group) {
        values[group] = std::min<int>(std::ranges::min(group_bins(group)),
                                      values[group - 1] + kMaxExponentStep);
    }
    for (int group = count; group > 0; --group) {
        std::ranges::fill(group_bins(group), static_cast<int16_t>(values[group]));
        values[group - 1] = std::min(values[group - 1], values[group] + kMaxExponentStep);
    }
    exponents[0] = static_cast<int16_t>(values[0]);
}

PerBlock<int> zep_omc_int_expe_tentch_frm(const PerBlock<int>& strategies,
                                          const PerBlock<int>& end_bins,
                                          const ChannelBuffers& buffers)
{
    PerBlock<int> counts{};
    for (int first = 0, end = 0; first < kMaxBlocks; first = end) {
        // The first block starts a run whatever its strategy, and a run lasts as long as reuse
        // follows.
        end = first + 1;
        while (end < kMaxBlocks && strategies[end] == kExpReuse) ++end;
        const auto run = std::span(buffers).subspan(first, end - first);
        // The end of the first block is applied to the whole run, so its blocks must all have the
        // same one.
        const int end_bin = end_bins[first];
        const int group_size = zep_omc_int_grpsz_tab[strategies[first]];
        // Bin 0 stands alone and the rest is rounded up to whole groups: at a group size of 4, 73
        // bins make 18 groups and 74 make 19. A size of 0 is caught before the division.
        const int count = group_size == 0 ? 0 : (end_bin - 1 + group_size - 1) / group_size;

        Exponents shared = smallest_exponents(end_bin, run);
        zep_omc_int_tentexps_seg(end_bin, count, group_size, shared.data());
        for (const fed_chbuf& block : run) adopt_exponents(end_bin, shared, block);
        std::fill(counts.begin() + first, counts.begin() + end, count);
    }
    return counts;
}

int zep_omc_int_expe_calcnpkgrps(int count)
{
    return (count + kGroupMembers - 1) / kGroupMembers;
}

void zep_omc_int_diffexps(int group_size, int count, int packed_count, int16_t* exponents)
{
    int previous = exponents[0];
    for (int group = 0; group < count; ++group) {
        // Reads one bin per group, which relies on the groups having been levelled. Writing never
        // overtakes reading, as a group takes at least one bin, and `previous` keeps the value
        // that may be overwritten.
        const int exponent = exponents[1 + group * group_size];
        exponents[1 + group] = static_cast<int16_t>(exponent - previous + kMaxExponentStep);
        previous = exponent;
    }
    // Fills up the last packed group: 25 differences in threes need 9 groups, so entries 26 and 27
    // become 0.
    std::fill(exponents + 1 + count, exponents + 1 + kGroupMembers * packed_count, int16_t{0});
}

void zep_omc_int_groupexps(int packed_count, int16_t* exponents)
{
    for (int group = 0; group < packed_count; ++group) {
        int code = 0;
        for (int member = 0; member < kGroupMembers; ++member) {
            code += kExponentGroup.weight(member) * exponents[1 + kGroupMembers * group + member];
        }
        // Stored after all members are read, and never beyond them, so the codes can replace the
        // differences in the same array.
        exponents[1 + group] = static_cast<int16_t>(code);
    }
}

// `count` must be the one that zep_omc_int_expe_tentch_frm returned for this strategy. Entry 0
// stays the absolute exponent throughout and is written first.
int zep_omc_int_expe_pac(int strategy, int count, int16_t* exponents, bs_writer& out)
{
    const int packed_count = zep_omc_int_expe_calcnpkgrps(count);
    zep_omc_int_diffexps(zep_omc_int_grpsz_tab[strategy], count, packed_count, exponents);
    zep_omc_int_groupexps(packed_count, exponents);
    out.write(exponents[0], kAbsoluteExponentBits);
    for (int group = 0; group < packed_count; ++group)
        out.write(exponents[1 + group], kExponentGroupBits);
    return packed_count;
}

}  // namespace omc
