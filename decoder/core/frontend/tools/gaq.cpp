/*
 * Decodes the gains of a range of bins, then the six coefficients of one bin at a time. The gains
 * must come first, because they set how many bits a code takes and whether it can be an escape.
 * Plain codes and those after an escape are stretched by the remap table, while small codes under
 * a gain of 2 or 4 are only scaled down.
 */
#include "decoder/core/frontend/tools/gaq.h"

#include <array>
#include <span>

#include "common/saturate.h"
#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/tools/block_float.h"
#include "decoder/core/frontend/tools/quantisers.h"

namespace omc {
namespace {

constexpr int kGaqBaps = kLastAhtBap - kFirstGaqBap + 1;
constexpr int16_t kEscapeCode = INT16_MIN;

enum GaqMode : int { kGaqOff, kGaqGains1And2, kGaqGains1And4, kGaqAllGains };

// By chgaqmod.
constexpr std::array<int, 4> kLastBapWithGain{0, 11, 16, 16};
constexpr std::array<std::array<int16_t, 3>, 4> zep_omc_int_gaq_codetogaintab{
    {{kNoGaq, kNoGaq, kNoGaq}, {1, 2, kNoGaq}, {1, 4, kNoGaq}, {1, 2, 4}}};

constexpr GroupCode kGainGroup{3, 3};
constexpr int kGainGroupBits = 5;
constexpr auto zep_omc_int_gbl_ungrp3 = ungrouping_table<kGainGroup, kGainGroupBits>();

constexpr std::array<int, kGaqBaps> zep_omc_int_gaq_bitspermanttab{3, 4,  5,  6,  7,  8,
                                                                   9, 10, 11, 12, 14, 16};

// The bits of a left-justified large code, by its width.
constexpr int kNarrowestLargeCode = 2;
constexpr auto zep_omc_int_mantcodemasktab =
    std::span(zep_omc_int_gbl_msktab).subspan<kNarrowestLargeCode>();

// value = magnitude * (1 + slope) + offset, all in Q15.
struct Remap {
    int slope;
    int offset;
};

// By bap and gain index. The three highest baps never have a gain.
constexpr Remap zep_omc_int_positive_remaptab[kGaqBaps][3]{
    {{4681, 0}, {-10923, 16384}, {-4681, 8192}},
    {{2185, 0}, {-14043, 16384}, {-6554, 8192}},
    {{1057, 0}, {-15292, 16384}, {-7399, 8192}},
    {{520, 0}, {-15855, 16384}, {-7802, 8192}},
    {{258, 0}, {-16124, 16384}, {-7998, 8192}},
    {{129, 0}, {-16255, 16384}, {-8096, 8192}},
    {{64, 0}, {-16320, 16384}, {-8144, 8192}},
    {{32, 0}, {-16352, 16384}, {-8168, 8192}},
    {{16, 0}, {-16368, 16384}, {-8180, 8192}},
    {{8, 0}, {}, {}},
    {{2, 0}, {}, {}},
    {{0, 0}, {}, {}},
};

}  // namespace

void zep_omc_int_unpgaqgains(BinRange bins, const uint8_t* baps, bs_cursor& cursor, GaqGains& gains)
{
    const int mode = cursor.read(2);
    int group = 0;
    int member = 0;
    // Called only for bins that have a gain, so the others take no bits. With all gains allowed,
    // five bits serve the next three such bins, adjacent or not: group code 14 has the digits 1, 1
    // and 2, hence the gains 2, 2 and 4.
    const auto next_code = [&] {
        if (mode != kGaqAllGains) return cursor.read(1);
        if (member == 0) group = cursor.read(kGainGroupBits);
        const int code = zep_omc_int_gbl_ungrp3[group][member];
        member = (member + 1) % kGainGroup.members;
        return code;
    };
    for (int bin = bins.start; bin < bins.end; ++bin) {
        const bool has_gain = baps[bin] >= kFirstGaqBap && baps[bin] <= kLastBapWithGain[mode];
        gains[bin] = has_gain ? zep_omc_int_gaq_codetogaintab[mode][next_code()] : int16_t{kNoGaq};
    }
}

int16_t zep_omc_int_remapmant(int bap, int gain_index, int bits, int16_t code)
{
    const Remap remap = zep_omc_int_positive_remaptab[bap - kFirstGaqBap][gain_index];
    // Large codes have no zero, so the negative ones mirror the positive ones a step lower.
    const int mirrored =
        gain_index == 0
            ? -code
            : static_cast<uint16_t>(code ^ zep_omc_int_mantcodemasktab[bits - kNarrowestLargeCode]);
    const int magnitude = code < 0 ? mirrored : code;
    // For bap 8 without a gain, code 8192 becomes 8192 + 1170 = 9362, or 2/7 in Q15. At gain index
    // 1, codes 0 and 16384 become 16384 and 27306, the outer half of the range. Saturation is
    // needed for the most negative plain code, whose magnitude of 32768 does not fit.
    const int16_t value =
        zep::saturate<int16_t>(magnitude + (magnitude * remap.slope >> kQ15Bits) + remap.offset);
    return static_cast<int16_t>(code < 0 ? -value : value);
}

int zep_omc_int_unpgaqmants(int gain, int bap, bs_cursor& cursor, AhtVector& coefficients)
{
    // The check also keeps the table indices, which count from kFirstGaqBap, in range.
    if (bap < kFirstGaqBap || bap > kLastAhtBap) return kErrGaqBap;
    const int bits = zep_omc_int_gaq_bitspermanttab[bap - kFirstGaqBap];
    const int gain_index = gain == kNoGaq ? 0 : gain / 2;
    // After an escape, gain 2 takes one bit less than the bap's full width, but gain 4 takes all
    // of it.
    const int large_bits = gain == 2 ? bits - 1 : bits;
    for (int16_t& coefficient : coefficients) {
        const int16_t code = cursor.read_fraction(bits - gain_index);
        if (gain_index == 0) {
            // Under a gain of 1 the most negative code is invalid; without a gain it is an
            // ordinary value.
            if (code == kEscapeCode && gain != kNoGaq) return kErrGaqEscape;
            coefficient = zep_omc_int_remapmant(bap, gain_index, bits, code);
        } else if (code == kEscapeCode) {
            coefficient = zep_omc_int_remapmant(bap, gain_index, large_bits,
                                                cursor.read_fraction(large_bits));
        } else {
            // A small code holds the value times the gain, so the shift by 1 or 2 divides it by 2
            // or 4.
            coefficient = static_cast<int16_t>(code >> gain_index);
        }
    }
    return kOk;
}

}  // namespace omc
