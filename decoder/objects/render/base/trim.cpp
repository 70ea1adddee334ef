/*
 * Works out how far to turn a sound down from its position and from how few surround and height
 * speakers the layout has. trim_class_of condenses a layout into a configuration index and a limit
 * for the automatic mode. trim_gain takes a position and the program's mode and picks the
 * automatic or the manual formula; both work in decibels and convert to a linear gain at the end.
 */
#include "decoder/objects/render/base/trim.h"

#include <algorithm>
#include <cmath>

#include "decoder/objects/render/base/fast_math.h"

namespace omc {
namespace {

using namespace speaker;

float within_unit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// 1 within 0.05 of the front centre, falling to 0 at 0.15.
float nearness_to_centre(const Position& position)
{
    const float distance =
        std::max({std::abs(position.x - 0.5f), position.y, std::abs(position.z)});
    // A distance of 0.1 gives 1 - 10 * 0.05 = 0.5.
    return 1 - within_unit(10 * (distance - 0.05f));
}

}  // namespace

TrimClass trim_class_of(const speaker_config& layout)
{
    const auto count = [&](std::initializer_list<uint32_t> ids) {
        return layout.count_of(speaker_config::of(ids));
    };
    // The left speakers are counted and doubled, which takes each pair to be complete.
    const uint32_t heights = 2 * count({kTfl, kTfml, kTsl, kTrml, kTbl});
    const uint32_t surrounds =
        count({kCb}) + 2 * count({kLs, kLrs, kLw, kLs1, kLs2, kLs3, kLb, kLbi});
    // None, one pair, or anything else.
    const auto class_of = [](uint32_t speakers) {
        // Three speakers, a pair with the back centre, divide down to one pair; a back centre
        // alone falls into the last class.
        return speakers == 0 ? 0u : speakers / 2 == 1 ? 1u : 2u;
    };
    // The index runs from 0 to 8: 5.1 with one ceiling pair is 3 * 1 + 1 = 4.
    return {.config = 3 * class_of(heights) + class_of(surrounds),
            .max_automatic_db = zep_omc_int_max_trim_compute(heights, surrounds),
            .has_phantom_centre = count({kL, kR}) == 2 && count({kC, kLc, kRc, kLi, kRi}) == 0};
}

float zep_omc_int_max_trim_compute(uint32_t heights, uint32_t surrounds)
{
    // Up to four speakers of each kind take a share off the trim of a stereo layout.
    constexpr float kStereoTrimDb = -4.5f;
    constexpr float kDbPerSurround = 0.75f;
    constexpr float kDbPerHeight = 0.375f;
    // Two of each kind give -4.5 + 1.5 + 0.75 = -2.25 dB; four of each bring the trim to 0.
    return kStereoTrimDb + kDbPerSurround * static_cast<float>(std::min(surrounds, 4u)) +
           kDbPerHeight * static_cast<float>(std::min(heights, 4u));
}

void zep_omc_int_omg_trim_manual_gain_get(const ManualTrims& trims, const Position& position,
                                          float& mantissa, int& exponent)
{
    const float surround_db = std::min(2 * position.y, 1.0f) * trims.surround;
    // The surround trim fades into the height trim as z rises. At y 0.25 and z 0.5, trims of -6
    // for surround and -4 for height give -1.5 - 2 = -3.5 dB.
    const float total_db = trims.centre * nearness_to_centre(position) + position.z * trims.height +
                           (1 - position.z) * surround_db;
    mantissa = std::frexp(fast_db_to_gain(total_db), &exponent);
}

float zep_omc_int_omg_trim_auto_gain_get(const Position& position, float max_trim_db)
{
    const float depth = within_unit(position.y / 0.6f);
    const float height = within_unit((position.z - 0.2f) / 0.8f);
    // Depth and height add up: y 0.3 and z 0.6 count 0.5 each and together reach the full trim.
    return fast_db_to_gain(within_unit(depth + height) * max_trim_db);
}

float trim_gain(const ProgramTrim& trim, const Position& position)
{
    if (trim.mode == TrimMode::automatic) {
        return zep_omc_int_omg_trim_auto_gain_get(position, trim.max_automatic_db);
    }
    if (trim.mode == TrimMode::none) return 1;
    float mantissa = 0;
    int exponent = 0;
    zep_omc_int_omg_trim_manual_gain_get(trim.manual, position, mantissa, exponent);
    return std::ldexp(mantissa, exponent);
}

}  // namespace omc
