// Trim: sound from behind or above is turned down on a layout that has few speakers there, since
// it would otherwise crowd the front.
#pragma once

#include <cstdint>

#include "decoder/objects/oamd/elements.h"
#include "decoder/objects/render/base/position.h"
#include "decoder/objects/render/base/speaker_config.h"

namespace omc {

// In dB.
struct ManualTrims {
    float surround = 0;
    float height = 0;
    float centre = 0;
};

// The trim that a program asks of one layout.
struct ProgramTrim {
    TrimMode mode = TrimMode::none;
    ManualTrims manual;
    float max_automatic_db = 0;
};

// What trimming needs to know of a layout.
struct TrimClass {
    uint32_t config = 0;  // which of the program's nine configurations applies
    float max_automatic_db = 0;
    bool has_phantom_centre = false;  // only then does the centre trim count
};

TrimClass trim_class_of(const speaker_config& layout);

// In dB, 0 or less, from the numbers of height and surround speakers.
float zep_omc_int_max_trim_compute(uint32_t heights, uint32_t surrounds);

// The gain is mantissa * 2^exponent.
void zep_omc_int_omg_trim_manual_gain_get(const ManualTrims& trims, const Position& position,
                                          float& mantissa, int& exponent);
float zep_omc_int_omg_trim_auto_gain_get(const Position& position, float max_trim_db);

// The gain by whichever mode the program has.
float trim_gain(const ProgramTrim& trim, const Position& position);

}  // namespace omc
