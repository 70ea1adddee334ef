// The field widths and tables of the JOC payload (ETSI TS 103 420, EMDF payload id 14).
#pragma once

#include <array>
#include <cstdint>

#include "decoder/objects/joc/frame_info.h"
#include "decoder/objects/joc/huffman.h"

namespace omc {

inline constexpr uint32_t kJocDownmixConfigBits = 3;
inline constexpr uint32_t kJocObjectCountBits = 6;
inline constexpr uint32_t kJocExtensionConfigBits = 3;
inline constexpr uint32_t kJocGainWordBits = 8;
inline constexpr uint32_t kJocSequenceCounterBits = 10;
inline constexpr uint32_t kJocBandIndexBits = 3;
inline constexpr uint32_t kJocSlotBits = 5;
inline constexpr uint32_t kJocFirstPositionBits = 3;

// By downmix configuration.
inline constexpr std::array<uint32_t, 5> zep_omc_int_jocdec_num_dmx_channels_tab{5, 7, 7, 5, 7};
// By band-count index.
inline constexpr std::array<uint32_t, 8> zep_omc_int_jocdec_num_freq_bands_tab{1, 3,  5,  7,
                                                                               9, 12, 15, 23};
// By quantisation index: coarse, fine.
inline constexpr std::array<uint32_t, 2> zep_omc_int_jocdec_num_quant_steps_tab{96, 192};

struct CodebookChoice {
    CodebookKind kind;
    bool fine;
};

// By sparse flag, then quantisation index.
inline constexpr CodebookChoice zep_omc_int_jocdec_codebook_select_tab[2][2] = {
    {{CodebookKind::generic, false}, {CodebookKind::generic, true}},
    {{CodebookKind::sparse, false}, {CodebookKind::sparse, true}},
};

// What the first value of a run is a difference from, by code book kind, then fine flag. For sparse
// coding that is not the value of a zero weight.
inline constexpr uint32_t zep_omc_int_jocdec_absoffset[3][2] = {{0, 0}, {48, 96}, {50, 100}};

// Row r gives, for each of the 23 parameter bands, the band that carries it when an object is sent
// with n_par_band_table[r] bands.
inline constexpr std::array<uint32_t, 8> zep_omc_int_n_par_band_table{23, 15, 12, 9, 7, 5, 3, 1};
inline constexpr uint8_t zep_omc_int_par_band_conv_table[8][kParameterBands] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 13, 14, 14, 14},
    {0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 10, 11, 11, 11},
    {0, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8},
    {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6},
    {0, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4},
    {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {},
};

// The weight of a quantised value, before the upmix's factor of 16. The middle value gives zero.
constexpr float joc_coefficient(uint32_t value, bool fine)
{
    constexpr int32_t kCoarseStep = 410;
    constexpr int32_t kLowest = -48 * kCoarseStep;
    const int32_t step = fine ? kCoarseStep / 2 : kCoarseStep;
    return static_cast<float>(kLowest + step * static_cast<int32_t>(value)) / 32768;
}

}  // namespace omc
