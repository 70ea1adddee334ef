/*
 * Fixes at compile time which channel pairs are spread and which outputs they feed. A stage
 * constant joins a matrix set to two input channels and names one output channel per matrix row,
 * and upmix strings such stages into a configuration. Channels 0, 1 and 2 are left, right and
 * centre, 4 and 5 the surrounds, and 6 and 7 the backs or, in a layout without backs, the heights.
 * No stage names channel 3.
 */
#include "postproc/spatial/upmix/surround/config.h"

#include "postproc/base/layout.h"

namespace nuv {
namespace {

using Config = nuv_tvox_sd_config;

// Named for their input pair and the rows that they feed.
constexpr nuv_tvox_sd_stage kFrontTo5{&kSetF5, 0, 1, {0, 2, 1, 4, 5}};
// The row order is that of the set, not of the channels: the second row of F5 is the centre, hence
// 0, 2, 1. A list shorter than the array ends in zeros, which are not read because the decoder
// stops at the set's row count.
constexpr nuv_tvox_sd_stage kFrontTo7{&kSetF7, 0, 1, {0, 2, 1, 4, 5, 6, 7}};
constexpr nuv_tvox_sd_stage kFrontTo5AndHeights{&kSetF5H, 0, 1, {0, 2, 1, 4, 5, 6, 7}};
constexpr nuv_tvox_sd_stage kFrontTo7AndHeights{&kSetF7H, 0, 1, {0, 2, 1, 4, 5, 6, 7, 8, 9}};
// From here on the front stages leave out channel 2, so the centre keeps just its input.
constexpr nuv_tvox_sd_stage kFrontTo4{&kSetQ4, 0, 1, {0, 1, 4, 5}};
constexpr nuv_tvox_sd_stage kFrontTo6{&kSetQ6, 0, 1, {0, 1, 4, 5, 6, 7}};
constexpr nuv_tvox_sd_stage kFrontTo4AndHeights{&kSetQ4H, 0, 1, {0, 1, 4, 5, 6, 7}};
constexpr nuv_tvox_sd_stage kFrontTo6AndHeights{&kSetQ6H, 0, 1, {0, 1, 4, 5, 6, 7, 8, 9}};
constexpr nuv_tvox_sd_stage kSurroundsTo4{&kSetS4, 4, 5, {4, 5, 6, 7}};
constexpr nuv_tvox_sd_stage kSurroundsTo4AndHeights{&kSetS4H, 4, 5, {4, 5, 6, 7, 8, 9}};

// These only lift ambience to the heights, of 5.1.2 and of 7.1.2.
constexpr nuv_tvox_sd_stage kLiftFront5{&kSetP2, 0, 1, {0, 1, 6, 7}};
constexpr nuv_tvox_sd_stage kLiftSides5{&kSetP2, 4, 5, {4, 5, 6, 7}};
// The input is the backs of 7.1, but in 5.1.2 channels 6 and 7 are heights, so the backs fold into
// the surrounds at 4 and 5.
constexpr nuv_tvox_sd_stage kLiftBacks5{&kSetP2, 6, 7, {4, 5, 6, 7}};
constexpr nuv_tvox_sd_stage kLiftFront7{&kSetP2, 0, 1, {0, 1, 8, 9}};
constexpr nuv_tvox_sd_stage kLiftSides7{&kSetP2, 4, 5, {4, 5, 8, 9}};
constexpr nuv_tvox_sd_stage kLiftBacks7{&kSetP2, 6, 7, {6, 7, 8, 9}};

template <class... Stages>
constexpr Config upmix(ChannelLayout from, ChannelLayout to, const Stages&... stages)
{
    // Stereo configurations have a single stage that takes both inputs, so the gain raises the
    // whole output evenly. With other inputs a channel may pass through unscaled, and the rows
    // must match it.
    constexpr float kStereoGain = 1.1220185f;  // +1 dB
    return {from.total(),
            to.total(),
            from == kStereo ? kStereoGain : 1,
            sizeof...(stages),
            {stages...}};
}

}  // namespace

constexpr Config kStereoTo5_1 = upmix(kStereo, k5_1, kFrontTo5);
constexpr Config kStereoTo7_1 = upmix(kStereo, k7_1, kFrontTo7);
constexpr Config kStereoTo5_1_2 = upmix(kStereo, k5_1_2, kFrontTo5AndHeights);
constexpr Config kStereoTo7_1_2 = upmix(kStereo, k7_1_2, kFrontTo7AndHeights);

constexpr Config k5_1Resteer = upmix(k5_1, k5_1, kFrontTo5);
constexpr Config k5_1ResteerDialog = upmix(k5_1, k5_1, kFrontTo4);
// Channels 0 to 3 are in no row, so they keep what the buffer holds.
constexpr Config k5_1To7_1 = upmix(k5_1, k7_1, kSurroundsTo4);
constexpr Config k5_1To7_1Dialog = upmix(k5_1, k7_1, kFrontTo6, kSurroundsTo4);
constexpr Config k5_1To5_1_2 = upmix(k5_1, k5_1_2, kLiftSides5, kLiftFront5);
constexpr Config k5_1To5_1_2Dialog = upmix(k5_1, k5_1_2, kLiftSides5, kFrontTo4AndHeights);
constexpr Config k5_1To7_1_2 = upmix(k5_1, k7_1_2, kSurroundsTo4AndHeights, kLiftFront7);
constexpr Config k5_1To7_1_2Dialog =
    upmix(k5_1, k7_1_2, kSurroundsTo4AndHeights, kFrontTo6AndHeights);

constexpr Config k7_1Resteer = upmix(k7_1, k7_1, kFrontTo7);
constexpr Config k7_1ResteerDialog = upmix(k7_1, k7_1, kFrontTo6);
// Channels 4 and 5 collect rows from both the backs and the sides, and the heights collect rows
// from all three stages.
constexpr Config k7_1To5_1_2 = upmix(k7_1, k5_1_2, kLiftBacks5, kLiftSides5, kLiftFront5);
constexpr Config k7_1To5_1_2Dialog =
    upmix(k7_1, k5_1_2, kLiftBacks5, kLiftSides5, kFrontTo4AndHeights);
constexpr Config k7_1To7_1_2 = upmix(k7_1, k7_1_2, kLiftBacks7, kLiftSides7, kLiftFront7);
constexpr Config k7_1To7_1_2Dialog =
    upmix(k7_1, k7_1_2, kLiftBacks7, kLiftSides7, kFrontTo6AndHeights);

}  // namespace nuv
