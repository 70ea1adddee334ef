// Keeps the loudness that comes out at the output level. The leveler measures loudness its own way,
// which parts from ITU-R BS.1770 by up to 4 LU either way, by the kind of programme and by how loud
// it was mastered; the trim moves the leveler's out target by what a BS.1770 meter finds at the
// output. Allocates nothing.
#pragma once

#include "component/tuning_values.h"

namespace korva {

class LevelTrim {
public:
    // In 1/16 dB, the unit of the leveler's targets. The trim may take out all of the dialogue
    // enhancer's largest boost, 12 dB, which the leveler does not count while the content analysis
    // steers the enhancer; it adds less, since the leveler brings quiet programmes up itself.
    static constexpr int kMostCut = 12 * kStepsPerDecibel;
    static constexpr int kMostLift = 6 * kStepsPerDecibel;

    void reset() { *this = {}; }
    // The loudness of a window of the output (LUFS), played with `level` (LUFS) and trim().
    void add(double loudness, int level);
    // What the leveler's out target needs, in 1/16 dB.
    int trim() const { return mTrim; }

private:
    // The windows' loudness above the level, less the trim they were played with: what the chain
    // gives without a trim. As power, forgetting the past over the memory.
    double mPower = 0;
    double mWeight = 0;
    int mHeardWindows = 0;
    int mLevel = 0;
    int mHeldWindows = 0;
    int mTrim = 0;
};

}  // namespace korva
