// Writes object audio metadata payloads (ETSI TS 103 420); it shares nothing with the product.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/bit_string.h"
#include "tests/support/signals.h"

namespace test {

// A dynamic object in one update. The payload holds x and y in 62 steps and z in 15.
struct OamdObject {
    double x = 0.5;   // 0 left .. 1 right
    double y = 0;     // 0 front .. 1 back
    double z = 0;     // -1 floor .. 0 ear level .. 1 ceiling
    int gain_db = 0;  // -49..15
    bool active = true;
    double size = 0;  // 0 a point .. 1 the whole room, alike on every axis; in 31 steps
};

struct OamdUpdate {
    std::vector<OamdObject> objects{};  // equally many in every update
    int start = 0;                      // samples after the scene's offset, a multiple of 32
    int ramp = 0;                       // samples, up to 2047
};

inline constexpr uint32_t kOamdLfeBed = 0x8;

// Of the ISF beds 1 to 6; 0 for none.
int isf_channel_count(int isf);

// The objects of the payload are the bed's channels and then the ISF bed's, at 0 dB, followed by
// the dynamic objects.
struct OamdScene {
    std::vector<OamdUpdate> updates{};  // 1 to 8
    // Bit 0 L, 1 R, 2 C, 3 LFE, 4 Ls, 5 Rs, ...; 0 for no bed.
    uint32_t bed = kOamdLfeBed;
    int sample_offset = 0;  // 0..31
    // When given, a trim element carries this warp mode and exempts every object from trimming.
    std::optional<int> untrimmed_warp_mode{};
    int isf = 0;  // 1..6, or 0 for no ISF bed
    // When given, bed render information says how the bed's channels that have no speaker of their
    // own are mixed into those that the layout has: every level that the bed's channels call for,
    // at this code (0 for 0 dB, 1..6 for -1.5, -3, -4.5, -6, -9 and -12 dB, 7 for muted).
    std::optional<int> bed_level{};
    bool distributed = false;  // the bed's channels spread over neighbouring speakers
};

Bytes write_oamd(const OamdScene& scene);

// For payloads written by hand: the id, the size and the padded `body`, which starts at the
// alternate data id or the discard bit.
BitString oamd_element(int id, BitString body);

}  // namespace test
