#include "component/level_trim.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korva {
namespace {

// The meter's windows come every 100 ms.
constexpr double kWindowsPerSecond = 10;
// ITU-R BS.1770's gates: absolute, and relative to the loudness measured so far.
constexpr double kAbsoluteGate = -70;  // LUFS
constexpr double kRelativeGate = -10;  // LU
// Over how long the trim takes a programme's loudness: long enough not to ride its scenes.
constexpr double kMemory = 20;  // s
constexpr double kForget = 1 - 1 / (kMemory * kWindowsPerSecond);
// 2 s of windows that pass the gates, before the trim moves at all.
constexpr int kWindowsHeardFirst = 20;
// The leveler follows a new output level within 2 s; until then the windows would mislead.
constexpr int kWindowsAfterNewLevel = 20;
// At most 1.25 dB per second, so that the trim itself is not heard.
constexpr int kMostStep = 2;  // in 1/16 dB per window

double decibels(double power)
{
    return 10 * std::log10(power);
}

}  // namespace

void LevelTrim::add(double loudness, int level)
{
    // The first level counts as new too: the leveler settles on the programme meanwhile.
    if (std::exchange(mLevel, level) != level) mHeldWindows = kWindowsAfterNewLevel;
    if (mHeldWindows > 0) {
        --mHeldWindows;
        return;
    }
    if (loudness < kAbsoluteGate) return;
    const double untrimmed = loudness - level - static_cast<double>(mTrim) / kStepsPerDecibel;
    if (mWeight > 0 && untrimmed < decibels(mPower / mWeight) + kRelativeGate) return;

    mPower = kForget * mPower + std::pow(10, untrimmed / 10);
    mWeight = kForget * mWeight + 1;
    mHeardWindows = std::min(mHeardWindows + 1, kWindowsHeardFirst);
    if (mHeardWindows < kWindowsHeardFirst) return;

    const double goal = std::clamp(-decibels(mPower / mWeight) * kStepsPerDecibel,
                                   double{-kMostCut}, double{kMostLift});
    mTrim += std::clamp(static_cast<int>(std::lround(goal)) - mTrim, -kMostStep, kMostStep);
}

}  // namespace korva
