// Learns how far the chain's output lies from the output level, and what the leveler's out target
// needs for it to come out at the level. The leveler measures loudness its own way, which parts
// from ITU-R BS.1770 by up to 4 LU by the kind of programme and by how loud it was mastered, and
// it does not count the dialogue enhancer's boost; the trim moves its target by what a BS.1770
// meter finds at the output. Allocates nothing.
#pragma once

#include <array>

#include "component/tuning_values.h"
#include "dsp/loudness/loudness_meter.h"

namespace korva {

class LevelTrim {
public:
    // In 1/16 dB, the unit of the leveler's targets; the output level applies all of it, what the
    // target has no room for on the samples. The trim may take out all that the dialogue enhancer
    // adds to speech, which the leveler does not see: at gain 9 in the voice profile, speech comes
    // out 15 LU above the leveler's target. It adds less, since the leveler brings quiet programmes
    // up itself, though at -11 LUFS a programme mastered at -31 comes out of it up to 7 LU short.
    static constexpr int kMostCut = 20 * kStepsPerDecibel;
    static constexpr int kMostLift = 8 * kStepsPerDecibel;

    // Forgets the programme but keeps the trim in force, from which it learns the next.
    void restart();
    // The loudness of the output at the end of a hop, played with `level` (LUFS) and trim().
    void add(const tqs::loudness::Windows& output, int level);
    // Every few milliseconds of output, the hop under way: a burst that starts in it, or goes on
    // rising in it, is cut from there on.
    void meetOnset(const tqs::loudness::HopSoFar& hop, int level);
    // Where a trim applied before comes out, within the hop under way: what came out of the hop
    // until then had the trim before.
    void reachOutput(int trim, const tqs::loudness::HopSoFar& hop, int level);
    // What the leveler's out target needs, in 1/16 dB.
    int trim() const { return mTrim; }

private:
    // What the chain gives alone over the last window, over the short-term window and over the last
    // hop, in LU above the level.
    struct Untrimmed {
        double momentary;
        double shortTerm;
        double lastHop;
    };

    Untrimmed hear(const tqs::loudness::Windows& output, int level, double trimmed);
    // Of the hop that just ended, came out at `lastHop` LU above the level, what the chain gave
    // alone, in power above the level.
    double untrimmedHop(double lastHop);
    // Counts the hop from where a trim last reached the output up to `playedSoFar`, the power as
    // it came out above the level times its share of the hop, under the trim at the output.
    void countPlayed(double playedSoFar);
    // What the chain gave alone of the hop under way, up to `playedSoFar` counted as countPlayed()
    // counts it, in power above the level times its share of the hop.
    double untrimmedUpTo(double playedSoFar) const;
    // In the hop under way: a burst that goes on rising, and a burst's first hop; each cuts from
    // there on, and tells whether it cut.
    bool meetRise(const tqs::loudness::HopSoFar& hop, int level);
    void meetBurstsFirstHop(const tqs::loudness::HopSoFar& hop, int level);
    // `cut`, in dB, from `playedSoFar` of the hop on; false where the trim is at its most cut.
    bool cutFromHere(double cut, double playedSoFar, const tqs::loudness::HopSoFar& hop);
    // Of a hop that came out at `hop` LU above the level, the power above the level times the
    // share of the hop heard.
    static double played(const tqs::loudness::HopSoFar& hop, int level);
    // The trim at the output, in dB.
    double playedTrim() const;
    // `trimmed`: the trim in force over the window, in dB.
    void learn(double untrimmed, double gated, double trimmed);
    void followJumps(double untrimmedShortTerm, double untrimmedMomentary);
    void remember();
    static constexpr std::array<double, tqs::loudness::kShortTermHops> nothingLearnt()
    {
        std::array<double, tqs::loudness::kShortTermHops> learnt{};
        learnt.fill(tqs::loudness::kSilence);
        return learnt;
    }
    // What the last short-term window leaves of the make-up, as the chain gives it alone in LU
    // above the level.
    void makeUp(double untrimmedShortTerm);
    // What the memory asks, in dB, once it holds a window; and the trim it asks with what the
    // ceiling took made up, in 1/16 dB.
    double asked() const;
    int goal() const;
    // `untrimmedShortTerm`: what the chain gives alone over the short-term window, and `momentary`:
    // the last window as it came out, both in LU above the level.
    void step(double untrimmedShortTerm, double momentary);
    // `before`: the trim before this hop's step; `shortTerm` and `momentary` as they came out, in
    // LU above the level; `burst`: the last hop is a burst's first.
    void holdUnderCeiling(int before, double shortTerm, double momentary, bool burst,
                          const Untrimmed& untrimmed);
    void cutToCeiling(int before, double shortTerm, double momentary, bool burst,
                      const Untrimmed& untrimmed);

    // What the chain gives without a trim, in LU above the level: the power of the windows that
    // passed the gate, and their weight, both ageing with time.
    double mPower = 0;
    double mWeight = 0;
    // The windows that passed the gate since the memory was last emptied, and since the start or
    // the last restart.
    int mHeard = 0;
    int mHeardSinceStart = 0;
    // Since a change of programme was found: the chain has settled, so the memory is whole.
    bool mAfterJump = false;
    // Since a quieter programme was found, for which a cut in force is released at once; also
    // where, after a flush, the young memory asks far less of a cut than is in force.
    bool mQuieterFound = false;
    // What was learnt before each hop of the short-term window, in LU; kSilence where nothing was.
    std::array<double, tqs::loudness::kShortTermHops> mRecentLearnt = nothingLearnt();
    int mRecentAt = 0;
    // What the chain gave alone in each hop, and what came out of it, in power above the level.
    tqs::loudness::HopPowers mUntrimmed;
    tqs::loudness::HopPowers mCameOut;
    // For which the short-term loudness has lain far above, or far below, the memory; and the last
    // window far below it.
    int mRiseHops = 0;
    int mFallHops = 0;
    int mDeepFallHops = 0;
    int mDeepFallInWindowHops = 0;
    int mLevel = 0;
    int mHeldHops = 0;
    int mTrim = 0;
    // The last window and the short-term window as they came out, in LU above the level, against
    // which a burst's first hop shows, and near the ceiling; and the loudest hop that the chain
    // gave alone since a burst's cut came in force, against which the burst shows rising.
    double mLastMomentary = tqs::loudness::kSilence;
    double mLastShortTerm = tqs::loudness::kSilence;
    double mBurstLoudest = tqs::loudness::kSilence;
    // The trim at the output, which a new one reaches within the next slice.
    int mPlayedTrim = 0;
    // Of the hop under way, up to where a trim last reached the output: the power as it came out
    // and as the chain gave it alone, above the level, times their share of the hop.
    double mHopPlayed = 0;
    double mHopUntrimmed = 0;
    // Of the hop under way, up to where a burst was last cut in it: the power as it came out, above
    // the level, times its share of the hop; and that share, 0 while no burst was cut in it.
    double mCutPlayed = 0;
    double mCutShare = 0;
    // Since the ceiling cut at a burst's onset, until the trim is back at what the memory asks.
    bool mBurstCut = false;
    // Since the ceiling last held the trim under what the memory asked, until it is back at it.
    bool mCeilingHolds = false;
    // Of the windows that passed the gate, the power as the memory asked for them and as they came
    // out, both ageing as the memory does; what their ratio makes up, and of that what the last
    // short-term window leaves room for under the level, in dB.
    double mAskedPower = 0;
    double mPlayedPower = 0;
    double mMakeUp = 0;
    double mMakeUpNow = 0;
};

}  // namespace korva
