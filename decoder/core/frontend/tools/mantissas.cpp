// The baps of neighbouring bins are as good as random, so a branch on them would be mispredicted
// all the time. One table therefore says, for each bap and each state of the three groups, how many
// bits to take and how to turn them into a mantissa, and every bin runs the same instructions.
#include "decoder/core/frontend/tools/mantissas.h"

#include <algorithm>
#include <array>

#include "common/const_math.h"
#include "decoder/core/frontend/tools/block_float.h"
#include "decoder/core/frontend/tools/noise.h"
#include "decoder/core/frontend/tools/quantisers.h"

namespace omc {
namespace {

// 1 / sqrt(2) in Q15.
constexpr int zep_omc_int_dithscaletab = 23170;

// In Q15. The last comes twice, for the invalid code of a quantiser without groups.
template <int Bap>
constexpr auto quantiser_levels()
{
    constexpr int kCount = kSymmetricQuantisers[Bap].levels;
    return zep::ct::table<int16_t, kCount + 1>([](int level) {
        return zep::ct::round(32768.0 * (2 * std::min(level, kCount - 1) - (kCount - 1)) / kCount);
    });
}

constexpr auto zep_omc_int_qntz3lev_opt = quantiser_levels<1>();
constexpr auto zep_omc_int_qntz5lev_opt = quantiser_levels<2>();
constexpr auto zep_omc_int_qntz7lev = quantiser_levels<3>();
constexpr auto zep_omc_int_qntz11lev_opt = quantiser_levels<4>();
constexpr auto zep_omc_int_qntz15lev = quantiser_levels<5>();

template <int Bap>
constexpr auto kUngrouped = ungrouping_table<kSymmetricQuantisers[Bap], zep_omc_int_qntztab[Bap]>();

constexpr auto zep_omc_int_gbl_ungrp3_opt = kUngrouped<1>;
constexpr auto zep_omc_int_gbl_ungrp5_opt = kUngrouped<2>;
constexpr auto zep_omc_int_gbl_ungrp11_opt = kUngrouped<4>;

// The level table has a row for each member of each symmetric quantiser, indexed by the code.
// The one row of bap 0 comes first and holds a zero.
constexpr int level_row(int bap, int member)
{
    int start = member << zep_omc_int_qntztab[bap];
    for (int lower = 0; lower < bap; ++lower) {
        start += kSymmetricQuantisers[lower].members << zep_omc_int_qntztab[lower];
    }
    return start;
}

constexpr auto kLevels = [] {
    std::array<int16_t, level_row(kFirstAsymmetricBap, 0)> rows{};
    const auto add_grouped = [&rows](int bap, const auto& groups, const auto& levels) {
        for (int member = 0; member < kSymmetricQuantisers[bap].members; ++member) {
            std::ranges::transform(groups, rows.begin() + level_row(bap, member),
                                   [&](const auto& group) { return levels[group[member]]; });
        }
    };
    add_grouped(1, zep_omc_int_gbl_ungrp3_opt, zep_omc_int_qntz3lev_opt);
    add_grouped(2, zep_omc_int_gbl_ungrp5_opt, zep_omc_int_qntz5lev_opt);
    add_grouped(4, zep_omc_int_gbl_ungrp11_opt, zep_omc_int_qntz11lev_opt);
    std::ranges::copy(zep_omc_int_qntz7lev, rows.begin() + level_row(3, 0));
    std::ranges::copy(zep_omc_int_qntz15lev, rows.begin() + level_row(5, 0));
    return rows;
}();

// The mantissa is the sum of a symmetric and an asymmetric term, one of which is zero.
struct MantissaStep {
    uint16_t level_row;
    uint16_t fraction_mask;
    uint8_t code_shift;
    uint8_t bits;               // taken from the stream: none for the later members of a group
    uint8_t new_window_shift;   // of the window in MantissaGroups::windows that gets the next bits
    uint8_t code_window_shift;  // of the window that holds this mantissa's code
};

// A phase counts the used members of the three groups as a mixed-radix number.
constexpr int kPhases = 3 * 3 * 2;
constexpr int kSpareWindow = kGroupedBaps.size();
constexpr uint64_t kWindowMask = 0xFFFF;

// Where a mantissa stands in its group, and the phase that it leaves behind.
struct GroupPlace {
    int window = kSpareWindow;
    int member = 0;
    int next_phase = 0;
};

constexpr GroupPlace place_of(int phase, int bap)
{
    int radix = 1;
    for (int group = 0; group < kSpareWindow; ++group) {
        const int members = kSymmetricQuantisers[kGroupedBaps[group]].members;
        const int member = phase / radix % members;
        if (bap == kGroupedBaps[group]) {
            return {group, member, phase + ((member + 1) % members - member) * radix};
        }
        radix *= members;
    }
    return {.next_phase = phase};
}

constexpr MantissaStep make_step(int phase, int bap)
{
    const int code_bits = zep_omc_int_qntztab[bap];
    const auto [window, member, next_phase] = place_of(phase, bap);
    const bool is_symmetric = bap < kFirstAsymmetricBap;
    return {
        .level_row = static_cast<uint16_t>(is_symmetric ? level_row(bap, member) : 0),
        .fraction_mask = zep_omc_int_gbl_msktab[is_symmetric ? 0 : code_bits],
        .code_shift = static_cast<uint8_t>(kWordBits - (is_symmetric ? code_bits : 0)),
        .bits = static_cast<uint8_t>(member == 0 ? code_bits : 0),
        .new_window_shift = static_cast<uint8_t>(kWordBits * (member == 0 ? window : kSpareWindow)),
        .code_window_shift = static_cast<uint8_t>(kWordBits * window)};
}

constexpr auto kSteps = zep::ct::table<MantissaStep, kPhases * kBapCount>(
    [](int index) { return make_step(index / kBapCount, index % kBapCount); });

// Each bin's phase follows from the phase of the one before. Tables of bytes make that wait a
// single load, and the one for pairs of bins lets a pair wait only once.
constexpr auto kNextPhases = zep::ct::table<std::array<uint8_t, kPhases>, kBapCount>([](int bap) {
    return zep::ct::table<uint8_t, kPhases>(
        [bap](int phase) { return place_of(phase, bap).next_phase; });
});

constexpr auto kNextPhasesOfPairs =
    zep::ct::table<std::array<uint8_t, kPhases>, kBapCount * kBapCount>([](int pair) {
        return zep::ct::table<uint8_t, kPhases>([pair](int phase) {
            return kNextPhases[pair % kBapCount][kNextPhases[pair / kBapCount][phase]];
        });
    });

// For each bin, the entry of kSteps for its phase and bap.
using StepIndices = std::array<uint16_t, kBlockBins>;

uint16_t step_index(uint32_t phase, int bap)
{
    return static_cast<uint16_t>(phase * kBapCount + bap);
}

// Gives the phase after the last bin.
uint32_t find_steps(BinRange bins, const uint8_t* baps, uint32_t phase, StepIndices& steps)
{
    int bin = bins.start;
    for (; bin + 1 < bins.end; bin += 2) {
        steps[bin] = step_index(phase, baps[bin]);
        steps[bin + 1] = step_index(kNextPhases[baps[bin]][phase], baps[bin + 1]);
        phase = kNextPhasesOfPairs[baps[bin] * kBapCount + baps[bin + 1]][phase];
    }
    if (bin < bins.end) {
        steps[bin] = step_index(phase, baps[bin]);
        phase = kNextPhases[baps[bin]][phase];
    }
    return phase;
}

// The steps come first, so that the bins wait for each other only through the bit position and
// the windows. Those stay in a register: with windows in memory, the processor would mispredict
// which store each load waits for. Most channels lie wholly inside their frame and need no check
// of the bounds at every bin.
void read_mantissas(BinRange bins, const uint8_t* baps, MantissaGroups& groups, bs_cursor& cursor,
                    int16_t* mantissas)
{
    StepIndices steps;
    const uint32_t end_phase = find_steps(bins, baps, groups.phase, steps);
    const auto read = [&]<bool kIsInside>() {
        bs_cursor stream = cursor;
        uint64_t windows = groups.windows;
        for (int bin = bins.start; bin < bins.end; ++bin) {
            const MantissaStep& step = kSteps[steps[bin]];
            const uint32_t fresh = kIsInside ? stream.peek_inside() : stream.peek_word();
            windows = (windows & ~(kWindowMask << step.new_window_shift)) |
                      uint64_t{fresh} << step.new_window_shift;
            stream.position += step.bits;
            const auto window =
                static_cast<uint32_t>(windows >> step.code_window_shift & kWindowMask);
            mantissas[bin] =
                static_cast<int16_t>(kLevels[step.level_row + (window >> step.code_shift)] +
                                     (window & step.fraction_mask));
        }
        groups = {end_phase, windows};
        cursor = stream;
    };
    if (cursor.holds((bins.end - bins.start) * kWordBits)) {
        read.operator()<true>();
    } else {
        read.operator()<false>();
    }
}

void dither_unallocated_bins(BinRange bins, const uint8_t* baps, uint16_t& generator,
                             int16_t* mantissas)
{
    // Listing the bins first takes no branch.
    std::array<uint8_t, kBlockBins> unallocated;
    int count = 0;
    for (int bin = bins.start; bin < bins.end; ++bin) {
        unallocated[count] = static_cast<uint8_t>(bin);
        count += baps[bin] == 0;
    }
    uint16_t state = generator;
    for (int i = 0; i < count; ++i) {
        mantissas[unallocated[i]] = next_dither(state, zep_omc_int_dithscaletab);
    }
    generator = state;
}

void clear_unallocated_bins(BinRange bins, const uint8_t* __restrict baps,
                            int16_t* __restrict exponents, int16_t* __restrict mantissas)
{
    for (int bin = bins.start; bin < bins.end; ++bin) {
        const auto keep = static_cast<int16_t>(baps[bin] != 0 ? -1 : 0);
        mantissas[bin] &= keep;
        exponents[bin] =
            static_cast<int16_t>((exponents[bin] & keep) | (kExactZero.exponent & ~keep));
    }
}

}  // namespace

void fill_unallocated_bins(BinRange bins, const uint8_t* baps, Dither dither,
                           const fed_chbuf& buffer)
{
    if (dither.dithflag) {
        dither_unallocated_bins(bins, baps, *dither.state, buffer.q15);
    } else {
        clear_unallocated_bins(bins, baps, buffer.exponents, buffer.q15);
    }
}

void zep_omc_int_mntd_unp(BinRange bins, const uint8_t* baps, Dither dither, MantissaGroups& groups,
                          bs_cursor& cursor, const fed_chbuf& buffer)
{
    read_mantissas(bins, baps, groups, cursor, buffer.q15);
    fill_unallocated_bins(bins, baps, dither, buffer);
}

void zep_omc_int_mntd_skip(BinRange bins, const uint8_t* baps, MantissaGroups& groups,
                           bs_cursor& cursor)
{
    int bits = 0;
    uint32_t phase = groups.phase;
    for (int bin = bins.start; bin < bins.end; ++bin) {
        bits += kSteps[phase * kBapCount + baps[bin]].bits;
        phase = kNextPhases[baps[bin]][phase];
    }
    groups.phase = phase;
    zep_omc_int_bsod_skip(cursor, bits);
}

}  // namespace omc
