#include "component/level_trim.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korva {
namespace {

namespace loudness = tqs::loudness;

constexpr int hops(int seconds)
{
    return seconds * loudness::kHopsPerSecond;
}

// Over how long the trim takes a programme's loudness: long enough not to ride its scenes, short
// enough to follow a programme that changes slowly. While the stream or what follows a flush is
// young the memory spans half of what was heard, and at least 1 s: the chain settles over its
// first seconds (the dialogue enhancer and the leveler find their gains), and a memory that held
// those seconds as long as the later ones would let the programme start loud. A programme found
// by its change of loudness meets a settled chain, and is learnt over the whole memory.
constexpr double kMemory = hops(20);
constexpr double kYoungMemory = hops(1);
constexpr double kYoungMemoryShare = 0.5;
// A programme's windows count once 1 s of them has passed the gate, and lift it once 5 s have: a
// quiet start is often a quiet passage, and a programme that is too quiet for a while harms less
// than one that is too loud. Until it may lift, a young stream is cut at the far pace. A louder
// programme found by its change is no quiet start, and may be lifted at once.
constexpr int kWeightHeardFirst = hops(1);
constexpr int kWeightBeforeLift = hops(5);
// A stream's opening, where no cut is in force, may be lifted once 2 s have passed: the loud
// window and the ceiling meet the loud passage after a lifted quiet one, while a programme
// mastered far below the level, whose quiet opening the leveler cannot bring up and the gate
// mostly leaves out, would play its first loud passage unlifted and come out up to 5 LU short.
constexpr int kWeightBeforeOpeningLift = hops(2);
// No rule reads the windows heard beyond where the young memory has grown whole, so their counts
// stop there: one stream of some years would overflow them.
constexpr int kHeardEnough = static_cast<int>(kMemory / kYoungMemoryShare);
// Windows that lie this far below the level never count, whatever was learnt: they are silence,
// a pause or a quiet passage, which are meant to stay quiet. While the trim lifts, a window counts
// by how it comes out, as BS.1770 counts it: gated by what the chain gives alone, a lift of 6 dB
// would leave out all that comes out more than 4 LU below the level, and the quiet passages that
// the leveler brings up would pull the measured programme below the level. While it cuts, a window
// counts by what the chain gives alone, or the programme after a large cut would never count.
constexpr double kLevelGate = loudness::kRelativeGate;  // LU
// Short-term loudness that lies this far from what was learnt, for this long, is a new programme.
// The memory weighs loud windows by their power, so without this it would take a minute and more
// to come down from a loud programme, and some seconds of loud windows to meet a louder one. A
// louder programme must be met at once; a quieter one must last longer, since a quiet passage is
// no new programme, though the gate leaves out the quietest windows anyway.
// A burst takes the short-term loudness up for the 3 s that its window spans, and a burst of some
// tenths of a second, taken for a louder programme, had the memory learn its loudest windows and
// cut the film after it for seconds; a louder programme is loud in its last windows too, for a
// second. A film's quiet scene lasts some seconds too: taken for a quieter programme after 4 s, it
// had the cut in force released, and the loud scene after it met none.
constexpr double kJump = 3;  // LU
constexpr int kLastingRise = hops(1);
constexpr int kLastingFall = hops(6);
// A fall this deep is a quieter programme sooner: it ends one that the trim cut far, as speech
// that the dialogue enhancer lifts some 15 LU at gain 9, and is no quiet passage, which the gate
// mostly leaves out. Music after such speech waited 6 s under the cut, and came out 10 LU under the
// level over its first 10 s. While a cut is in force the last window may show such a fall too, some
// 2.5 s before the short-term window has let go of the programme before, though it must last
// longer: the soft phrases of slow speech lie that far under it for 2 s and more, and found after
// 2 s they took speech at gain 9 up to 0.5 LU higher short-term. Found so, music and adverts after
// speech at gain 9 came out 1.2 to 1.6 LU nearer the level on average over their first 10 s. After
// a flush, a young memory that asks this much less of a cut than is in force has met a quieter
// programme too.
constexpr double kDeepFall = 9;  // LU
constexpr int kLastingDeepFall = hops(2);
constexpr int kLastingDeepFallInWindow = hops(5) / 2;
// A window that comes out this far above the level while a lift is in force over a programme's
// first memory is the loud passage after a quiet one, and the lift gives way to it at once: the
// short-term loudness takes a second and more to show the passage, and that second, lifted, holds
// most of the short-term window's power. The loudest moments of a film under a lift learnt on its
// quiet start come out up to about 6 LU above the level, and the first windows of a loud passage
// after a lifted quiet opening 8 to 10 LU. A change of programme found meanwhile does not end
// this: a film's first loud scene often reads as a louder programme, the quiet scene after it is
// lifted as that programme asks, and the next loud scene came out with that lift, its windows
// 9 LU above the level.
constexpr double kLoudPassage = 7;  // LU
// The short-term loudness is held under this far above the level, whatever the memory asks. The
// ceiling foresees the next second at the louder of the last window as it came out and as the
// chain gives it alone, played with the trim in force: while that lies above the ceiling, the trim
// gives way by what keeps the short-term loudness under it should the next second come out so
// loud. The window as it came out holds hops under older trims, and reads high while a cut is on
// its way; the window as the chain gives it, played with the trim in force, is what the next
// second brings should the scene hold, but foreseen from it alone, loud passages of wide-range
// music climbed over the ceiling while their cut was on its way. The short-term window takes a
// second and more to show a loud scene or a loud start, and a hold that waited for it let the scene
// climb 1 to 1.5 LU further meanwhile. Over a long scene this is the cut that the scene asks. The
// cut lasts as long as the scene, and the memory keeps what it learnt: a film keeps its loud
// scenes, only less far above its own loudness than the 3 to 4 LU at which its loudest 3 s may lie.
// Nor does a cut give way while the short-term loudness lies near the ceiling: released between the
// bursts of a loud scene, it let each burst start from less of a cut, and climb over it.
//
// Foreseen under the ceiling, the next second may still take the short-term loudness further past
// it, where the second that leaves the window is its quietest: a loud passage that rises out of a
// pause, or out of a quiet passage that the trim lifted. Once the window lies above the ceiling,
// its older hops are taken as they came out, and the trim gives way by what keeps it from climbing
// further. Foreseen at the window's mean there, the loud passage of wide-range music after a lifted
// quiet one climbed 3.06 LU above the level. Held so from 1.75 LU above the level, and to the
// ceiling, the trim also cut passages whose window would have climbed no further than 2.5 LU, and a
// louder programme found just after learnt such a passage under its cut: wide-range music at -11
// LUFS came out up to 0.7 LU quieter.
constexpr double kCeiling = 2.25;  // LU
constexpr double kHeldNear = 0.5;  // LU under the ceiling
constexpr int kCeilingForesight = hops(1);
// A hop that comes out this far above the last window is a burst's first: the window, three
// quarters of it from before the burst, reads it far lower, and at the ceiling's pace the burst's
// first hops came out uncut, which alone took the short-term loudness of a film on headphones 4.4
// LU above the level at 32 kHz, where its bursts last longer. The ceiling foresees the next second
// no quieter than that hop and cuts at once what that asks, though no further than takes the hop
// to the ceiling; the cut, and a lift in force before it, are given back at 3 dB a hop once the
// burst is over. While a cut is in force, a hop 5 dB above the last window is one too: the steps by
// which the dialogue enhancer's boost of slow speech comes on, 5 to 6 dB above the last window, met
// only the ceiling's pace, and took speech at dialogue gain 9 up to 3.4 LU above the level
// short-term at 32 kHz, higher than a louder burst takes it. Under a lift as well, the beats of
// wide-range music 5 dB above a lifted quiet passage were cut as bursts, the lift came back only at
// its own pace, and that music came out up to 1.69 LU under the level.
constexpr double kBurstRise = 6;          // dB
constexpr double kBurstRiseUnderCut = 5;  // dB
constexpr int kBurstReleaseStep = 48;
// That cut comes at the hop's end, up to 100 ms and a time slice after the burst's onset, and that
// first tenth of a second came out uncut: a film's crash on headphones at 32 kHz, 16 LU above the
// level, alone held its short-term loudness 3.4 LU above the level for 3 s. So while the hop goes
// on, every few milliseconds of output, what came out since its start, or since the last cut in
// it, once it spans a quarter of a hop: where it lies 6 dB above the last window, under a cut or
// not, and more than 9 LU above the level, it is held at 9 LU for the rest of the hop. So loud a
// hop adds a quarter of the level's power to the short-term window. Cut to the ceiling at once, the
// loud syllables and a film's every hit took films up to 2.7 LU under the level. Held at 10 LU, it
// left more bursts and the steps of the dialogue enhancer's boost over the ceiling; held at 8 LU
// from where it was found, films at dialogue gain 9 on headphones came out 1.52 LU under the level,
// and found 5 dB above the last window, 1.53 LU.
constexpr double kOnsetShown = 0.25;  // of a hop
constexpr double kOnsetLoud = 9;      // LU above the level
// A burst may go on rising after its first hop while its cut is in force, by some dB a hop, and the
// ceiling then cuts only at its pace at each hop's end: in a loud scene, whose short-term loudness
// lay near the ceiling already, a film's crash at dialogue gain 9 climbed 3.05 LU above the level.
// So while a burst's cut is in force and the short-term loudness lies near the ceiling, a hop that
// the chain gives more than 4 dB louder than the burst's loudest hop before it, once a quarter of
// it has come out, is cut by that rise from there on, though no further than takes it to the
// ceiling. Cut so while the short-term loudness lay lower too, films at dialogue gain 9 came out
// 1.53 LU under the level; measured against the last hop alone, a loud hop after a pause in speech
// cut a film's loud scene for seconds, and took it 1.66 LU under the level.
constexpr double kBurstGrowth = 4;  // dB
// What the ceiling takes from a programme's loud scenes is made up over the rest of it, or a film
// held under the ceiling came out up to 1.6 LU under the level. The make-up is how far the windows
// that counted lie under what the memory asked for them, in power, where the ceiling held the trim
// under it, by at most 2 dB, and it ages as the memory does. It lifts only what lies under the
// level short-term: music at the level, whose beats the ceiling cuts, was otherwise taken up to the
// ceiling. Over the first memory, where a lift never takes the short-term loudness above the level,
// a programme whose loud scenes the ceiling has cut may be lifted that much further.
constexpr double kMostMakeUp = 2;  // dB
// The leveler follows a new output level within 2 s; until then the windows would mislead.
constexpr int kHopsAfterNewLevel = hops(2);
// In 1/16 dB per hop: cuts at 3.75 dB a second, so that a loud programme is soon tamed, and lifts
// at half of that, so that the trim itself is not heard. A cut is released at the pace it came, and
// after a quieter programme is found without the wait before a lift: down to no trim, it gives
// back only what the leveler gives.
constexpr int kMostCutStep = 6;
// While more than 3 dB of a cut remain, as of the dialogue enhancer's boost at a programme's start,
// it cuts at 10 dB a second, and after a quieter programme is found it is released as fast: the
// 15 dB that speech at gain 9 needs took 4 s to give back to the music after it.
constexpr int kFarCut = 3 * kStepsPerDecibel;
constexpr int kFarCutStep = 16;
constexpr int kMostLiftStep = 3;
// The ceiling cuts half of what it asks at once, though no further than takes the second foreseen
// to the ceiling, and at least 1.5 dB a hop: a burst is over in less than a second. What it asks
// foresees the next second at the last window, which a scene rising by 2 to 5 dB a hop outgrows at
// every hop: cut by 1.5 dB a hop, a film's loud scene came out 3.2 LU above the level before the
// cut caught up, and a crash that came back after a quiet hop 3.1 LU. Cut by all it asks at once,
// the beats of wide-range music, whose window foresees the next second louder than it comes, were
// cut up to 6 dB further than they needed, and the music came out up to 1.7 LU under the level.
// Where the older hops alone hold the window above the ceiling, it asks all. A cut faster than
// 1.5 dB a hop is a burst's, given back at its pace once the scene is over: held as the memory's
// cut while the memory was young, it ducked speech whose chain had not yet settled at its start up
// to 11 LU under the level for seconds, as the window that came out before the cut read high.
constexpr int kCeilingStep = 24;
constexpr int kCeilingShare = 2;  // of what the ceiling asks: a half

double decibels(double power)
{
    return 10 * std::log10(power);
}

double power(double decibels)
{
    return std::pow(10, decibels / 10);
}

double aboveLevel(double lufs, int level)
{
    return lufs <= loudness::kSilence ? loudness::kSilence : lufs - level;
}

// Of what lies `above` LU above the level, the power above it; none of silence.
double powerAbove(double above)
{
    return above <= loudness::kSilence ? 0.0 : power(above);
}

}  // namespace

void LevelTrim::restart()
{
    const int trim = mTrim;
    const int playedTrim = mPlayedTrim;
    *this = {};
    mTrim = trim;
    mPlayedTrim = playedTrim;
}

void LevelTrim::remember()
{
    mRecentLearnt[mRecentAt] = mWeight > 0 ? decibels(mPower / mWeight) : loudness::kSilence;
    mRecentAt = (mRecentAt + 1) % loudness::kShortTermHops;
}

void LevelTrim::add(const loudness::Windows& output, int level)
{
    const double trimmed = static_cast<double>(mTrim) / kStepsPerDecibel;
    const bool cutInHop = mCutShare > 0;
    const Untrimmed untrimmed = hear(output, level, trimmed);
    const double lastHop = aboveLevel(output.last_hop, level);
    mCameOut.add(powerAbove(lastHop));
    const double lastMomentary = std::exchange(mLastMomentary, aboveLevel(output.momentary, level));
    mLastShortTerm = aboveLevel(output.short_term, level);
    // A programme's start is no new level: a blast there must be met at once.
    if (const int before = std::exchange(mLevel, level); before != 0 && before != level)
        mHeldHops = kHopsAfterNewLevel;
    if (mHeldHops > 0) {
        --mHeldHops;
        return;
    }
    remember();
    followJumps(untrimmed.shortTerm, untrimmed.momentary);
    learn(untrimmed.momentary, untrimmed.momentary + std::max(trimmed, 0.0), trimmed);
    makeUp(untrimmed.shortTerm);
    const double momentary = output.momentary - level;
    const int before = mTrim;
    step(untrimmed.shortTerm, momentary);
    const bool burst =
        cutInHop || lastHop > lastMomentary + (trimmed < 0 ? kBurstRiseUnderCut : kBurstRise);
    holdUnderCeiling(before, output.short_term - level, momentary, burst, untrimmed);
    mBurstLoudest = mBurstCut ? std::max(mBurstLoudest, untrimmed.lastHop) : loudness::kSilence;
}

// `trimmed`, in dB: the trim in force, under which the meter's first window is taken to have come
// out. The windows' loudness less one trim would not do: while a cut is on its way the trims over a
// window differ, and the hops that came out loud under the smaller ones hold most of its power, so
// that the window read several LU high in the quiet after a burst, and the memory learnt the burst
// many times over.
LevelTrim::Untrimmed LevelTrim::hear(const loudness::Windows& output, int level, double trimmed)
{
    const auto untrimmedPower = [&](double lufs) {
        return lufs <= loudness::kSilence ? 0.0 : power(lufs - level - trimmed);
    };
    // The meter's first window comes with its fourth hop, under the trim that is in force now.
    while (mUntrimmed.heard() < loudness::kMomentaryHops - 1)
        mUntrimmed.add(untrimmedPower(output.momentary));
    const double lastHop = untrimmedHop(aboveLevel(output.last_hop, level));
    mUntrimmed.add(lastHop);
    const auto loudnessOf = [](double power) {
        return power > 0 ? decibels(power) : loudness::kSilence;
    };
    const bool silent = output.momentary < loudness::kAbsoluteGate;
    return {silent ? loudness::kSilence : loudnessOf(mUntrimmed.mean(loudness::kMomentaryHops)),
            loudnessOf(mUntrimmed.mean(mUntrimmed.heard())), loudnessOf(lastHop)};
}

// A trim set at a hop's end reaches the output only within the next slice, and a hop that ends in
// mid-slice had the trim before for the rest of that slice too: a quarter of the next hop on
// average at 48 kHz, and a third at 32 kHz. Counted under the trim set, the hop after a cut of
// 13 dB read 8 LU louder than it came out, and the memory learnt each burst far louder than it was.
double LevelTrim::untrimmedHop(double lastHop)
{
    countPlayed(powerAbove(lastHop));
    const double untrimmed = mHopUntrimmed;
    mHopPlayed = mHopUntrimmed = mCutPlayed = mCutShare = 0;
    return untrimmed;
}

void LevelTrim::countPlayed(double playedSoFar)
{
    mHopUntrimmed = untrimmedUpTo(playedSoFar);
    mHopPlayed = playedSoFar;
}

double LevelTrim::untrimmedUpTo(double playedSoFar) const
{
    return mHopUntrimmed + std::max(playedSoFar - mHopPlayed, 0.0) / power(playedTrim());
}

double LevelTrim::playedTrim() const
{
    return static_cast<double>(mPlayedTrim) / kStepsPerDecibel;
}

double LevelTrim::played(const loudness::HopSoFar& hop, int level)
{
    return powerAbove(aboveLevel(hop.loudness, level)) * hop.share;
}

// Before the meter's first window, whose earlier hops hear() takes to have come out under the trim
// in force, hops end unheard, and what came out of them would be counted in the first window's.
void LevelTrim::reachOutput(int trim, const loudness::HopSoFar& hop, int level)
{
    if (mUntrimmed.heard() > 0) countPlayed(played(hop, level));
    mPlayedTrim = trim;
}

void LevelTrim::meetOnset(const loudness::HopSoFar& hop, int level)
{
    if (mHeldHops > 0 || mHeardSinceStart < kWeightHeardFirst) return;
    if (!meetRise(hop, level)) meetBurstsFirstHop(hop, level);
}

bool LevelTrim::meetRise(const loudness::HopSoFar& hop, int level)
{
    const double soFar = aboveLevel(hop.loudness, level);
    if (!mBurstCut || mCutShare > 0 || hop.share < kOnsetShown || soFar <= kCeiling ||
        mLastShortTerm <= kCeiling - kHeldNear || mBurstLoudest <= loudness::kSilence)
        return false;
    const double playedSoFar = played(hop, level);
    const double untrimmedSoFar = untrimmedUpTo(playedSoFar) / hop.share;
    if (untrimmedSoFar <= 0) return false;
    const double rise = decibels(untrimmedSoFar) - mBurstLoudest;
    return rise > kBurstGrowth && cutFromHere(std::min(rise, soFar - kCeiling), playedSoFar, hop);
}

void LevelTrim::meetBurstsFirstHop(const loudness::HopSoFar& hop, int level)
{
    const double soFar = aboveLevel(hop.loudness, level);
    const double shownShare = hop.share - mCutShare;
    if (shownShare < kOnsetShown || soFar <= mLastMomentary + kBurstRise) return;
    // What came out since the last cut in this hop, in power.
    const double playedSoFar = played(hop, level);
    const double sinceCut = (playedSoFar - mCutPlayed) / shownShare;
    if (sinceCut <= power(kOnsetLoud)) return;
    cutFromHere(decibels(sinceCut) - kOnsetLoud, playedSoFar, hop);
}

bool LevelTrim::cutFromHere(double cut, double playedSoFar, const loudness::HopSoFar& hop)
{
    const int before = mTrim;
    mTrim = std::max(before - static_cast<int>(std::lround(cut * kStepsPerDecibel)), -kMostCut);
    if (mTrim >= before) return false;
    mCeilingHolds = mBurstCut = true;
    mCutPlayed = playedSoFar;
    mCutShare = hop.share;
    return true;
}

// The memory ages with every hop, whether the window counts or not; `gated` is what the gate
// weighs, in LU above the level.
void LevelTrim::learn(double untrimmed, double gated, double trimmed)
{
    const double memory =
        mAfterJump ? kMemory : std::clamp(mHeard * kYoungMemoryShare, kYoungMemory, kMemory);
    const double kept = 1 - 1 / memory;  // of the memory's weight, at every hop
    for (double* aged : {&mPower, &mWeight, &mAskedPower, &mPlayedPower}) *aged *= kept;
    if (gated < kLevelGate) return;
    const double taken = mCeilingHolds && mWeight > 0 ? std::max(asked() - trimmed, 0.0) : 0.0;
    mAskedPower += power(untrimmed + trimmed + taken);
    mPlayedPower += power(untrimmed + trimmed);
    mMakeUp = std::clamp(decibels(mAskedPower / mPlayedPower), 0.0, kMostMakeUp);
    mPower += power(untrimmed);
    mWeight += 1;
    mHeard = std::min(mHeard + 1, kHeardEnough);
    mHeardSinceStart = std::min(mHeardSinceStart + 1, kHeardEnough);
}

void LevelTrim::followJumps(double untrimmedShortTerm, double untrimmedMomentary)
{
    if (mHeard < kWeightHeardFirst) return;
    const double learnt = decibels(mPower / mWeight);
    // Once the chain has settled, a louder programme is weighed against what was learnt before the
    // short-term window, since the memory follows its loud windows at once and would hide the jump.
    const double before = mRecentLearnt[mRecentAt];
    const bool settled = mHeard >= kWeightBeforeLift && before > loudness::kSilence;
    const double learntBefore = settled ? before : learnt;
    // While a far cut is on its way, the short-term loudness still holds the windows before it.
    const bool rise = untrimmedShortTerm > learntBefore + kJump &&
                      untrimmedMomentary > learntBefore + kJump && mTrim - goal() <= kFarCut;
    const auto fallen = [&](double untrimmed, double depth) {
        return untrimmed < learnt - depth && untrimmed >= kLevelGate;
    };
    mRiseHops = rise ? mRiseHops + 1 : 0;
    mFallHops = fallen(untrimmedShortTerm, kJump) ? mFallHops + 1 : 0;
    mDeepFallHops = fallen(untrimmedShortTerm, kDeepFall) ? mDeepFallHops + 1 : 0;
    const bool windowFallen = mTrim < 0 && fallen(untrimmedMomentary, kDeepFall);
    mDeepFallInWindowHops = windowFallen ? mDeepFallInWindowHops + 1 : 0;
    // After a flush the memory holds nothing of the programme that the cut in force was for.
    const bool flushedQuieter =
        !mAfterJump && mHeard < kWeightBeforeLift && goal() - mTrim > kDeepFall * kStepsPerDecibel;
    if (flushedQuieter) mQuieterFound = true;
    if (mRiseHops < kLastingRise && mFallHops < kLastingFall && mDeepFallHops < kLastingDeepFall &&
        mDeepFallInWindowHops < kLastingDeepFallInWindow)
        return;
    // A quieter programme starts from its short-term loudness, as one window, so that a cut in
    // force gives way to it at once; the windows that follow soon outweigh it. While a cut is on
    // its way the short-term loudness reads high, so a louder programme is learnt from its windows.
    mQuieterFound = mRiseHops < kLastingRise;
    mWeight = mQuieterFound ? 1 : 0;
    mPower = mWeight * power(untrimmedShortTerm);
    mAskedPower = mPlayedPower = mMakeUp = 0;
    mCeilingHolds = false;
    mHeard = mQuieterFound ? kWeightHeardFirst : 0;
    mRiseHops = mFallHops = mDeepFallHops = mDeepFallInWindowHops = 0;
    mRecentLearnt = nothingLearnt();
    mAfterJump = true;
}

void LevelTrim::makeUp(double untrimmedShortTerm)
{
    mMakeUpNow = mWeight > 0 ? std::clamp(-untrimmedShortTerm - asked(), 0.0, mMakeUp) : 0.0;
}

double LevelTrim::asked() const
{
    return -decibels(mPower / mWeight);
}

int LevelTrim::goal() const
{
    const double goal =
        std::clamp((asked() + mMakeUpNow) * kStepsPerDecibel, -double{kMostCut}, double{kMostLift});
    return static_cast<int>(std::lround(goal));
}

void LevelTrim::step(double untrimmedShortTerm, double momentary)
{
    const int before = mTrim;
    if (mHeard >= kWeightHeardFirst) {
        if (mTrim >= goal()) mBurstCut = false;
        const int move = goal() - mTrim;
        const bool young = mHeard < kWeightBeforeLift;
        const bool far = move < -kFarCut || (young && !mAfterJump);
        // While young, a cut stands unless a quieter programme was found: the memory spans a few
        // seconds of a chain that is still settling, or of a louder programme's first scenes, and
        // would ride them. A burst's cut is the ceiling's, not the memory's: held while a film's
        // crash, taken for a louder programme, made the memory young, it ducked the film after the
        // crash 17 LU under the level for seconds.
        const int releaseStep = mBurstCut                         ? kBurstReleaseStep
                                : mQuieterFound && move > kFarCut ? kFarCutStep
                                                                  : kMostCutStep;
        const int release =
            young && !mQuieterFound && !mBurstCut ? 0 : std::clamp(-mTrim, 0, releaseStep);
        const bool louderFound = mAfterJump && !mQuieterFound;
        const bool openingLift = !mAfterJump && mTrim >= 0 && mHeard >= kWeightBeforeOpeningLift;
        const bool mayLift = !young || louderFound || openingLift;
        // A lift in force before a burst comes back with the burst's cut, at its pace, while the
        // last window comes out under the level. Given back at that pace only down to no trim, and
        // at the lift's pace after it, the seconds after each burst came out up to 4 LU short, and
        // films whose bursts come every few seconds up to 1.6 LU under the level. A loud window is
        // lifted into at the lift's pace, as ever: a loud passage of wide-range music right after
        // a burst met the whole lift, and climbed 1 LU higher.
        const int lift = mBurstCut && momentary < 0 ? kBurstReleaseStep : kMostLiftStep;
        const int most = std::max(release, mayLift ? lift : 0);
        mTrim += std::clamp(move, far ? -kFarCutStep : -kMostCutStep, most);
    } else if (mAfterJump && !mQuieterFound && mWeight > 0) {
        // A louder programme meets a settled chain, so it is cut at the far pace to what its
        // windows ask from the first of them on, not from its first second.
        mTrim = std::max(std::min(goal(), mTrim), mTrim - kFarCutStep);
    }
    // Over a programme's first memory a lift gives way at once to a loud window, and until a change
    // of programme is found it never takes the short-term loudness above the level: where it would,
    // it gives way at the far pace. A quiet start is often a quiet passage that the leveler brings
    // up, and the loud passage after it would come out with the lift learnt on it for the second
    // and more that its change takes to be found. A programme found by its change has shown how
    // loud it is, and is lifted as it asks; once the memory spans the programme, a lift is what the
    // programme needs, and held under the level on every loud scene it would flatten a film's
    // dynamics.
    const bool opening = mHeardSinceStart < kMemory;
    if (!opening || mTrim <= 0) return;
    if (momentary > kLoudPassage) {
        mTrim = 0;
        return;
    }
    if (mAfterJump) return;
    const int mostLift = std::max(
        static_cast<int>(std::lround((mMakeUp - untrimmedShortTerm) * kStepsPerDecibel)), 0);
    if (mTrim > mostLift) mTrim = std::max(mostLift, before - kFarCutStep);
}

void LevelTrim::holdUnderCeiling(int before, double shortTerm, double momentary, bool burst,
                                 const Untrimmed& untrimmed)
{
    const int stepped = mTrim;
    cutToCeiling(before, shortTerm, momentary, burst, untrimmed);
    if (mTrim < stepped)
        mCeilingHolds = true;
    else if (mTrim >= goal())
        mCeilingHolds = false;
}

void LevelTrim::cutToCeiling(int before, double shortTerm, double momentary, bool burst,
                             const Untrimmed& untrimmed)
{
    if (mHeardSinceStart < kWeightHeardFirst) return;
    if (shortTerm > kCeiling - kHeldNear) mTrim = std::min(mTrim, before);
    const double trimmed = static_cast<double>(before) / kStepsPerDecibel;
    const double window = std::max(momentary, untrimmed.momentary + trimmed);
    const double coming = burst ? std::max(window, untrimmed.lastHop + trimmed) : window;
    const bool over = coming > kCeiling;
    const bool climbing =
        !over && shortTerm > kCeiling && mCameOut.heard() == loudness::kShortTermHops;
    if (!over && !climbing) return;
    // In power, as the short-term window sums it: what its older hops leave over the coming second
    // of the ceiling, or while the window climbs of where it lies, and what that second adds at the
    // loudness foreseen.
    constexpr int kOlderHops = loudness::kShortTermHops - kCeilingForesight;
    constexpr double kComingShare =
        static_cast<double>(kCeilingForesight) / loudness::kShortTermHops;
    const double room = over ? power(kCeiling) - power(shortTerm) * (1 - kComingShare)
                             : power(shortTerm) - mCameOut.mean(kOlderHops) * (1 - kComingShare);
    const double adds = power(coming) * kComingShare;
    const int cut = room <= 0
                        ? kMostCut
                        : static_cast<int>(std::lround(decibels(adds / room) * kStepsPerDecibel));
    if (cut <= 0) return;
    const int toCeiling = static_cast<int>(std::lround((coming - kCeiling) * kStepsPerDecibel));
    const int most =
        std::max(burst ? toCeiling : std::min(cut / kCeilingShare, toCeiling), kCeilingStep);
    mTrim = std::min(mTrim, std::max({before - cut, before - most, -kMostCut}));
    mBurstCut = mBurstCut || (burst && over) || before - mTrim > kCeilingStep;
}

}  // namespace korva
