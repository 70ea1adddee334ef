// The fixed matrices that stand in for the surround decoder above the hybrid bands, at the high
// sample rates. A row is an output channel; a layout without heights takes the first rows.
#pragma once

namespace nuv {

// clang-format off
inline constexpr float kUpperStereoTo5_1_2[8 * 2]{
    // Signals in phase favour the front and opposite ones the surrounds: inputs of 1 and 1 give
    // 0.94 at the left and 0.29 at the left surround, while 1 and -1 give 0.26 and 0.98. The row
    // of zeros is the LFE.
    0.6035f,  0.3389f,
    0.3389f,  0.6035f,
    0.25f,    0.25f,
    0,        0,
    0.6343f,  -0.3409f,
    -0.3409f, 0.6343f,
    0.75f,    0.25f,
    0.25f,    0.75f,
};

// As in the 5.1.2 matrix, the squares of each column sum to about 1.06 when the heights are left
// out, so the two further speakers add no power.
inline constexpr float kUpperStereoTo7_1_2[10 * 2]{
    0.5303f,  0.3391f,
    0.3391f,  0.5303f,
    0.25f,    0.25f,
    0,        0,
    0.5608f,  -0.0445f,
    -0.0445f, 0.5608f,
    0.4877f,  -0.217f,
    -0.217f,  0.4877f,
    0.75f,    0.25f,
    0.25f,    0.75f,
};

// The six inputs pass unchanged. Each height takes front and surround at half the stereo weights,
// 0.375 from its own side and 0.125 from the other, and nothing from the centre or the LFE.
inline constexpr float kUpper5_1To5_1_2[8 * 6]{
    1,      0,      0, 0, 0,      0,
    0,      1,      0, 0, 0,      0,
    0,      0,      1, 0, 0,      0,
    0,      0,      0, 1, 0,      0,
    0,      0,      0, 0, 1,      0,
    0,      0,      0, 0, 0,      1,
    0.375f, 0.125f, 0, 0, 0.375f, 0.125f,
    0.125f, 0.375f, 0, 0, 0.125f, 0.375f,
};

// Each surround input feeds all four side and back rows: the left one alone gives 0.75 and 0.32 at
// the sides, 0.81 and 0.10 at the backs.
inline constexpr float kUpper5_1To7_1_2[10 * 6]{
    1,      0,      0, 0, 0,       0,
    0,      1,      0, 0, 0,       0,
    0,      0,      1, 0, 0,       0,
    0,      0,      0, 1, 0,       0,
    0,      0,      0, 0, 0.7539f, 0.3156f,
    0,      0,      0, 0, 0.3156f, 0.7539f,
    0,      0,      0, 0, 0.8054f, 0.0953f,
    0,      0,      0, 0, 0.0953f, 0.8054f,
    0.375f, 0.125f, 0, 0, 0.375f,  0.125f,
    0.125f, 0.375f, 0, 0, 0.125f,  0.375f,
};

// The backs are added to the surrounds at full gain, so equal signals in both come out at twice
// the level.
inline constexpr float kUpper7_1To5_1_2[8 * 8]{
    1,      0,      0, 0, 0,      0,      0,      0,
    0,      1,      0, 0, 0,      0,      0,      0,
    0,      0,      1, 0, 0,      0,      0,      0,
    0,      0,      0, 1, 0,      0,      0,      0,
    0,      0,      0, 0, 1,      0,      1,      0,
    0,      0,      0, 0, 0,      1,      0,      1,
    0.375f, 0.125f, 0, 0, 0.375f, 0.125f, 0.375f, 0.125f,
    0.125f, 0.375f, 0, 0, 0.125f, 0.375f, 0.125f, 0.375f,
};

// The first eight rows are the identity, so only the heights are new.
inline constexpr float kUpper7_1To7_1_2[10 * 8]{
    1,      0,      0, 0, 0,      0,      0,      0,
    0,      1,      0, 0, 0,      0,      0,      0,
    0,      0,      1, 0, 0,      0,      0,      0,
    0,      0,      0, 1, 0,      0,      0,      0,
    0,      0,      0, 0, 1,      0,      0,      0,
    0,      0,      0, 0, 0,      1,      0,      0,
    0,      0,      0, 0, 0,      0,      1,      0,
    0,      0,      0, 0, 0,      0,      0,      1,
    0.375f, 0.125f, 0, 0, 0.375f, 0.125f, 0.375f, 0.125f,
    0.125f, 0.375f, 0, 0, 0.125f, 0.375f, 0.125f, 0.375f,
};
// clang-format on

}  // namespace nuv
