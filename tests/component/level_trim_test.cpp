// The trim that brings what comes out to the output level, on a chain that it drives itself.
#include "component/level_trim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <numbers>
#include <numeric>

namespace {

using korva::kStepsPerDecibel;
using korva::LevelTrim;

constexpr int kLevel = -23;
constexpr int kHopsPerSecond = tqs::loudness::kHopsPerSecond;

// A chain whose output lies `deviation(second)` LU from the level before the trim, and that
// gives the trim back by `yield`, as a limiter does at high levels. Its short-term loudness is the
// power mean of the last 3 s.
class Chain {
public:
    // `metered`: each hop as loud as the chain gives it, and the windows the power mean of their
    // hops, as the meter has them. `slices`: the time slices of a hop, each played with the
    // trim in force at its start; at the end of each but the last the trim hears the hop so far.
    // `late`: the slices that a trim set at the end of one plays on with the trim before, as the
    // post-processor's bands delay a new target.
    explicit Chain(LevelTrim& trim, bool metered = false, int slices = 1, int late = 0)
        : trim_(trim),
          metered_(metered),
          slices_(slices),
          late_(late),
          applied_(trim.trim()),
          played_(trim.trim())
    {
        trim_.reachOutput(played_, {tqs::loudness::kSilence, 0}, kLevel);
    }

    // The trim after every hop.
    std::vector<int> run(double seconds, const std::function<double(double)>& deviation,
                         double yield = 1, int level = kLevel)
    {
        std::vector<int> trims;
        for (int hop = 0; hop < static_cast<int>(seconds * kHopsPerSecond); ++hop, ++time_) {
            double hop_power = 0;
            for (int slice = 0; slice < slices_; ++slice) {
                const double second = (hop + static_cast<double>(slice) / slices_) / kHopsPerSecond;
                if (trim_.trim() != applied_) {
                    applied_ = trim_.trim();
                    on_the_way_.push_back({applied_, late_});
                }
                for (; !on_the_way_.empty() && on_the_way_.front().late == 0;
                     on_the_way_.pop_front()) {
                    played_ = on_the_way_.front().trim;
                    trim_.reachOutput(played_, so_far(hop_power, slice), level);
                }
                for (Arrival& arrival : on_the_way_) --arrival.late;
                const double trimmed = yield * played_ / kStepsPerDecibel;
                hop_power += std::pow(10, (level + deviation(second) + trimmed) / 10);
                if (slice + 1 < slices_) trim_.meetOnset(so_far(hop_power, slice + 1), level);
            }
            powers_.push_back(hop_power / slices_);
            const double hop_loudness = 10 * std::log10(powers_.back());
            if (powers_.size() > tqs::loudness::kShortTermHops) powers_.pop_front();
            const double short_term = over(powers_.size());
            const double momentary = metered_ ? over(tqs::loudness::kMomentaryHops) : hop_loudness;
            trim_.add({momentary, short_term, hop_loudness}, level);
            short_terms.push_back(short_term - level);
            outputs.push_back(hop_loudness - level);
            trims.push_back(trim_.trim());
        }
        return trims;
    }

    // What came out at every hop, in LU above the level: the short-term loudness and the hop's own.
    std::vector<double> short_terms;
    std::vector<double> outputs;

private:
    // The hop under way after `slices` of it, whose power summed to `power`.
    tqs::loudness::HopSoFar so_far(double power, int slices) const
    {
        const double loudness =
            slices > 0 ? 10 * std::log10(power / slices) : tqs::loudness::kSilence;
        return {loudness, static_cast<double>(slices) / slices_};
    }

    // The power mean of the last `hops`, or of all while fewer were heard.
    double over(size_t hops) const
    {
        const auto from =
            powers_.end() - static_cast<std::ptrdiff_t>(std::min(hops, powers_.size()));
        const double power = std::accumulate(from, powers_.end(), 0.0);
        return 10 * std::log10(power / static_cast<double>(powers_.end() - from));
    }

    LevelTrim& trim_;
    bool metered_;
    int slices_;
    int late_;
    // The last trim set, the trims set and not yet at the output, and the trim at the output.
    struct Arrival {
        int trim;
        int late;  // slices
    };
    int applied_;
    std::deque<Arrival> on_the_way_;
    int played_;
    std::deque<double> powers_;
    int time_ = 0;
};

std::function<double(double)> steady(double deviation)
{
    return [=](double) { return deviation; };
}

TEST(LevelTrim, TakesOutWhatTheChainMissesWithinItsRangeAndItsPace)
{
    struct Case {
        double deviation;  // LU
        double yield;
        int trim;  // 1/16 dB
    };
    const std::vector<Case> cases = {
        {-3, 1, 48},
        {2.5, 1, -40},
        {-2, 0.5, 64},  // a limiter that takes half of it back
        {-9, 1, LevelTrim::kMostLift},
        {9, 1, -9 * kStepsPerDecibel},
        {15, 1, -15 * kStepsPerDecibel},  // speech at dialogue gain 9 in the voice profile
        {25, 1, -LevelTrim::kMostCut},
    };
    for (const Case& row : cases) {
        LevelTrim trim;
        const std::vector<int> trims = Chain(trim).run(75, steady(row.deviation), row.yield);
        // It hears 1 s of programme first, and 2 s before it lifts.
        for (int hop = 0; hop < 9; ++hop) EXPECT_EQ(trims[hop], 0) << hop;
        if (row.trim > 0) {
            for (int hop = 0; hop < 19; ++hop) EXPECT_EQ(trims[hop], 0) << hop;
            EXPECT_GT(trims[19], 0);
        }
        for (size_t hop = 1; hop < trims.size(); ++hop) {
            // Lifts at 1.875 dB a second, releases a cut at 3.75, and cuts no further than needed.
            EXPECT_LE(trims[hop] - trims[hop - 1], trims[hop - 1] < 0 ? 6 : 3) << hop;
            EXPECT_GE(trims[hop], std::min(row.trim, 0) - 4) << hop;
        }
        // A start that is too loud is met within 1.5 s, within 1 dB.
        if (row.trim < 0) {
            EXPECT_NEAR(trims[15], row.trim, 16) << row.deviation;
        }
        // Within a quarter of a dB.
        EXPECT_NEAR(trims.back(), row.trim, 4) << row.deviation << " LU, yield " << row.yield;
    }
}

// Once it learnt a large cut, the programme after it lies far below what it learnt; it must
// count all the same, from the time of its change and not from when the memory fades.
TEST(LevelTrim, MeetsEveryProgrammeAfterAnyOther)
{
    struct Case {
        const char* name;
        double first;   // LU, for 60 s
        double second;  // LU
        double within;  // s, by when the trim has reached the second's
    };
    const std::vector<Case> cases = {
        // A fall this deep is found in the last window 2.5 s after the change, while the
        // short-term window still holds the first, and the cut is released at the far pace.
        {"a large cut, then none", 12, 0, 4.5},
        {"a large cut, then a little", 12, 1, 4.5},
        // A shallower fall must last 6 s, and the cut is released at the pace it came.
        {"a cut, then none", 8, 0, 12},
        {"a lift, then a large cut", -5, 11, 8},
        {"a cut, then a lift", 3, -4, 20},
        // Too small a step for the memory to hide it, which follows loud windows at once.
        {"a lift, then a little cut", -1.5, 2, 6},
    };
    for (const Case& row : cases) {
        LevelTrim trim;
        Chain chain(trim);
        chain.run(60, steady(row.first));
        const int goal =
            static_cast<int>(std::lround(-std::clamp(row.second, -6.0, 12.0) * kStepsPerDecibel));
        const std::vector<int> trims = chain.run(60, steady(row.second));
        const auto reached = static_cast<size_t>(row.within * kHopsPerSecond);
        for (size_t hop = reached; hop < trims.size(); ++hop)
            ASSERT_NEAR(trims[hop], goal, 8) << row.name << " at hop " << hop;
    }
}

TEST(LevelTrim, QuietPassagesStayQuietAndLeaveTheLoudOnesAlone)
{
    LevelTrim trim;
    Chain chain(trim);
    chain.run(20, steady(-2));
    const int learnt = trim.trim();
    ASSERT_NEAR(learnt, 32, 1);
    // Silence, and passages far below the level, which the gates leave out however long.
    // While it lifts, they are gated by how they come out.
    for (const double below : {-200.0, -13.0, -20.0}) {
        const std::vector<int> trims = chain.run(30, steady(below));
        EXPECT_EQ(trims.back(), learnt) << below;
    }
    // The memory ages meanwhile, so that what follows a long pause counts as much as a programme
    // of its own, though it lies too near what was learnt to be taken for one.
    const std::vector<int> after = chain.run(10, steady(-0.5));
    EXPECT_NEAR(after.back(), 8, 4);
    // A loud passage after a quiet start is cut at once, and not lifted by it.
    LevelTrim fresh;
    Chain music(fresh);
    const std::vector<int> trims =
        music.run(30, [](double second) { return second < 10 ? -15.0 : 3.0; });
    EXPECT_LE(*std::max_element(trims.begin(), trims.end()), 0);
    EXPECT_NEAR(trims.back(), -48, 4);
    // A quiet start that it lifts: the lift gives way as the loud passage after it comes up, and
    // does not take it over the level before the change of programme is found.
    LevelTrim lifts;
    Chain lifted(lifts);
    lifted.run(30, [](double second) { return second < 10 ? -4.0 : 1.0; });
    EXPECT_NEAR(lifted.short_terms[99], 0, 0.5);
    EXPECT_LE(*std::max_element(lifted.short_terms.begin() + 100, lifted.short_terms.end()), 2.5);
    // A long quiet opening, over which the lift grows to all that it asks, then a loud passage: the
    // lift gives way in the passage's first window, before the short-term loudness shows it.
    LevelTrim opening;
    Chain wide(opening);
    const std::vector<int> opened =
        wide.run(30, [](double second) { return second < 15 ? -5.0 : 4.0; });
    EXPECT_NEAR(opened[149], 5 * kStepsPerDecibel, 2);
    EXPECT_EQ(opened[150], 0);
    EXPECT_LE(*std::max_element(wide.short_terms.begin() + 150, wide.short_terms.end()), 3.5);
    // A film whose first loud scene reads as a louder programme, and whose quiet scene after it is
    // lifted as that programme asks: within the first memory, the next loud scene, 5 LU above the
    // level, still ends the lift in its first window, and a lift that grows back stays under what
    // would take its windows 7 LU above.
    LevelTrim scenes;
    Chain opening_scenes(scenes);
    const std::vector<int> scened = opening_scenes.run(20, [](double second) {
        return second < 5 ? -2.0 : second < 8 ? 3.0 : second < 15 ? -6.0 : 5.0;
    });
    EXPECT_GE(scened[149], 3 * kStepsPerDecibel);
    EXPECT_EQ(scened[150], 0);
    EXPECT_LE(*std::max_element(scened.begin() + 150, scened.begin() + 160), 2 * kStepsPerDecibel);
    // Once the memory spans a quietly mastered programme, a loud scene in it keeps the lift: that
    // is the programme's own dynamics.
    LevelTrim spanned;
    Chain film(spanned);
    film.run(40, steady(-4));
    const int lift = spanned.trim();
    ASSERT_NEAR(lift, 4 * kStepsPerDecibel, 2);
    const std::vector<int> scene = film.run(3, steady(-1.5));
    EXPECT_GE(*std::min_element(scene.begin(), scene.end()), lift - kStepsPerDecibel);
}

// A film's quiet scene of some seconds between loud ones is no quieter programme: the cut that the
// film needs stays for the loud scene after it, less what the memory follows of the scene. So does
// a soft phrase of speech that the enhancer lifts far, which lies deep under it for a while.
TEST(LevelTrim, AQuietSceneKeepsTheCut)
{
    struct Case {
        double programme;  // LU
        double scene;      // LU
        double length;     // s
    };
    for (const Case& row : {Case{6, 0, 7}, Case{12, 2, 2.2}}) {
        LevelTrim trim;
        Chain chain(trim);
        chain.run(30, steady(row.programme));
        const int settled = trim.trim();
        ASSERT_NEAR(settled, -row.programme * kStepsPerDecibel, 4);
        std::vector<int> trims = chain.run(row.length, steady(row.scene));
        const std::vector<int> after = chain.run(3, steady(row.programme));
        trims.insert(trims.end(), after.begin(), after.end());
        EXPECT_LE(*std::max_element(trims.begin(), trims.end()), settled + 3 * kStepsPerDecibel)
            << row.scene << " LU for " << row.length << " s";
    }
}

// Music mastered far below the level, whose quiet opening the leveler cannot bring up: most of its
// windows lie under the gate, and a lift that waited for 5 s of them would leave the loud passage
// after it short for seconds.
TEST(LevelTrim, LiftsAQuietOpeningBeforeTheLoudPassageAfterIt)
{
    LevelTrim trim;
    Chain chain(trim);
    chain.run(20, [](double second) {
        return second < 10 ? -10.5 + std::sin(2 * std::numbers::pi * second / 1.3) : -5.0;
    });
    const auto passage = chain.short_terms.begin() + 10 * kHopsPerSecond;
    const double power =
        std::accumulate(passage, chain.short_terms.end(), 0.0,
                        [](double sum, double lu) { return sum + std::pow(10, lu / 10); });
    EXPECT_NEAR(10 * std::log10(power / static_cast<double>(chain.short_terms.end() - passage)), 0,
                1);
    EXPECT_LE(
        *std::max_element(chain.short_terms.begin() + 5 * kHopsPerSecond, chain.short_terms.end()),
        2);
}

// A loud scene in a settled programme, in a lifted one too: the short-term loudness is held near
// 2.25 LU above the level, and climbs further only by what a scene puts into its window before the
// trim has cut it, until it is found to be a louder programme, after 1 s of its windows. A burst
// is cut from its first hop. Bursts one after the other do not climb on a cut released between
// them.
TEST(LevelTrim, HoldsALoudSceneNearTheCeiling)
{
    struct Case {
        const char* name;
        double above;  // LU above the programme, over the scene's 10 s
        double most;   // LU above the level, the short-term loudness at most
        std::function<bool(double)> loud = [](double) { return true; };  // in the scene
    };
    const std::vector<Case> cases = {
        {"a scene", 4, 2.95},
        {"a scene", 6, 2.55},
        {"a scene", 9, 2.4},
        {"a burst of 0.8 s", 10, 2.05, [](double second) { return second < 0.8; }},
        {"bursts of 0.8 s", 10, 2.7, [](double second) { return std::fmod(second, 1.8) < 0.8; }},
    };
    for (const double programme : {0.0, -4.0}) {
        for (const Case& row : cases) {
            LevelTrim trim;
            Chain chain(trim);
            chain.run(40, steady(programme));
            chain.run(10, [&](double second) {
                return row.loud(second) ? programme + row.above : programme;
            });
            const auto scene = chain.short_terms.begin() + 40 * kHopsPerSecond;
            EXPECT_LE(*std::max_element(scene, chain.short_terms.end()), row.most)
                << programme << " LU, " << row.name << " " << row.above << " LU above";
        }
    }
}

// A loud scene after a pause, whose first second is louder still: once the trim has cut that
// second, the next one comes out under the ceiling, yet the short-term loudness goes on climbing as
// the pause leaves its window. Foreseen with the window's older hops at its mean, the pause among
// them, the scene climbed 3.05 to 3.33 LU above the level.
TEST(LevelTrim, HoldsASceneAsAPauseBeforeItLeavesTheWindow)
{
    for (const double pause : {2.0, 3.0}) {    // s
        for (const double hit : {5.0, 6.0}) {  // LU above the level, for 1 s
            for (const double scene : {2.5, 3.0}) {
                LevelTrim trim;
                Chain chain(trim, true, 4, 1);
                chain.run(40, steady(0));
                chain.run(20, [&](double second) {
                    return second < pause ? -15 : second < pause + 1 ? hit : scene;
                });
                const auto after = chain.short_terms.begin() + 40 * kHopsPerSecond;
                EXPECT_LE(*std::max_element(after, chain.short_terms.end()), 2.95)
                    << "a pause of " << pause << " s, a hit " << hit << " LU and a scene " << scene
                    << " LU above the level";
            }
        }
    }
}

// A scene that rises by some dB a hop for a second, in a settled programme and in a lifted one:
// the last window foresees the next second quieter than it comes at every hop. Cut by 1.5 dB a hop,
// the scene climbed 2.9 to 3.7 LU above the level before the cut caught up.
TEST(LevelTrim, HoldsASceneThatRisesFasterThanTheCeilingsPace)
{
    struct Case {
        double rise;  // dB a hop
        double top;   // LU above the programme, for the rest of the scene's 3 s
        double most;  // LU above the level, the short-term loudness at most
    };
    const std::vector<Case> cases = {{2, 10, 2.7}, {2, 12, 3}, {3, 10, 2.75}};
    for (const double programme : {0.0, -4.0}) {
        for (const Case& row : cases) {
            LevelTrim trim;
            Chain chain(trim, true, 4, 1);
            chain.run(40, steady(programme));
            chain.run(10, [&](double second) {
                const double rising = row.rise * second * kHopsPerSecond;
                return programme + (second < 3 ? std::min(rising, row.top) : 0);
            });
            const auto scene = chain.short_terms.begin() + 40 * kHopsPerSecond;
            EXPECT_LE(*std::max_element(scene, chain.short_terms.end()), row.most)
                << programme << " LU, rising by " << row.rise << " dB a hop to " << row.top;
        }
    }
}

// A stream whose chain has not settled comes out loud over its first second and more, and the
// ceiling cuts it faster than its pace: that cut is given back once the chain has settled, as a
// burst's is. Held as a young memory's cut, it took the programme after the start 6 to 12 LU
// under the level for seconds.
TEST(LevelTrim, GivesTheCutOfAStartBeforeTheChainSettledBack)
{
    for (const double loud : {5.0, 7.0, 9.0}) {  // LU above the level, for 1.5 s
        LevelTrim trim;
        Chain chain(trim, true, 4, 1);
        chain.run(12, [&](double second) { return second < 1.5 ? loud : 0.0; });
        const auto from5s = chain.short_terms.begin() + 5 * kHopsPerSecond;
        EXPECT_GE(*std::min_element(from5s, chain.short_terms.end()), -5.5) << loud << " LU";
    }
}

// A film whose hits lie above the ceiling: what the ceiling takes from them is made up over the
// rest of the film, so that it comes out at the level, and its hits stay louder than the rest.
TEST(LevelTrim, MakesUpWhatTheCeilingTakes)
{
    // A hit 12 LU above the level for half a second in every 12 s, over dialogue at 1 LU under it.
    const auto inScene = [](double second) { return std::fmod(second, 12) < 0.5; };
    const auto loudness = [](std::span<const double> hops) {
        const double power =
            std::accumulate(hops.begin(), hops.end(), 0.0,
                            [](double sum, double lu) { return sum + std::pow(10, lu / 10); });
        return 10 * std::log10(power / static_cast<double>(hops.size()));
    };
    for (const bool metered : {false, true}) {
        LevelTrim trim;
        Chain chain(trim, metered);
        chain.run(84, [&](double second) { return inScene(second) ? 12 : -1.0; });
        // The last 48 s, and their hits and dialogue apart.
        const std::span<const double> last = std::span(chain.outputs).last(48 * kHopsPerSecond);
        std::vector<double> scenes;
        std::vector<double> dialogue;
        for (size_t hop = 0; hop < last.size(); ++hop)
            (inScene(static_cast<double>(hop) / kHopsPerSecond) ? scenes : dialogue)
                .push_back(last[hop]);
        EXPECT_NEAR(loudness(last), 0, 0.75) << "metered " << metered;
        EXPECT_GT(loudness(scenes), loudness(dialogue) + 3) << "metered " << metered;
    }
}

// A burst takes the short-term loudness far above what was learnt for the 3 s that it spans, but
// the windows after it are as quiet as before: it is no louder programme, whose memory would learn
// the burst alone and cut, or take back the lift, for seconds after it. Nor does the ceiling duck
// the programme after it: cut from the burst's first hop, no further than that hop asks, within a
// second the programme plays on with little more than what the memory learnt of the burst. A crash
// of a second that reads as a louder programme makes the memory young, but the cut that the
// ceiling made for it is given back as at any burst.
TEST(LevelTrim, ABurstIsNoNewProgramme)
{
    struct Bound {
        int second;  // after the burst's start
        int within;  // dB under the settled trim, at most
    };
    struct Case {
        const char* name;
        double length;  // s, 10 LU above the programme
        std::vector<Bound> bounds;
    };
    const std::vector<Case> cases = {
        {"a burst", 0.5, {{1, 6}, {3, 4}}},
        {"a crash taken for a louder programme", 1, {{3, 3}}},
    };
    for (const Case& row : cases) {
        for (const bool metered : {false, true}) {
            for (const double programme : {0.0, -4.0}) {
                LevelTrim trim;
                Chain chain(trim, metered);
                chain.run(30, steady(programme));
                const int settled = trim.trim();
                const std::vector<int> trims = chain.run(10, [&](double second) {
                    return second < row.length ? programme + 10 : programme;
                });
                for (const Bound& bound : row.bounds)
                    EXPECT_GE(trims[bound.second * kHopsPerSecond],
                              settled - bound.within * kStepsPerDecibel)
                        << row.name << ", " << programme << " LU, metered " << metered << ", at "
                        << bound.second << " s";
            }
        }
    }
}

// A burst that starts within a hop is cut from the next time slice on: cut only at the hop's end,
// its first tenth of a second came out uncut. Of that hop, the memory learns what the chain gave,
// not what came out under the cut as if it had been cut all through.
TEST(LevelTrim, CutsABurstFromTheSliceAfterItsOnset)
{
    constexpr int kSlices = 4;  // of 25 ms
    for (const double programme : {0.0, -4.0}) {
        LevelTrim trim;
        Chain chain(trim, true, kSlices);
        chain.run(30, steady(programme));
        const int settled = trim.trim();
        // 20 LU above the programme for half a second, from a quarter into a hop.
        const std::vector<int> trims = chain.run(10, [&](double second) {
            return second >= 0.025 && second < 0.525 ? programme + 20 : programme;
        });
        const auto burst = chain.outputs.begin() + 30 * kHopsPerSecond;
        const auto scene = chain.short_terms.begin() + 30 * kHopsPerSecond;
        // Uncut until the hop's end, the first hop came out 18.8 LU above the level, and the
        // short-term loudness 5.5.
        EXPECT_LT(burst[0], 16.5) << programme << " LU";
        EXPECT_LT(*std::max_element(scene, chain.short_terms.end()), 4) << programme << " LU";
        // 6 s on, the burst in the memory asks 4 dB of a cut, as when cut at the hop's end;
        // counted as cut all through, 5.3 dB.
        EXPECT_GE(trims[6 * kHopsPerSecond], settled - 72) << programme << " LU";
    }
}

// A burst that goes on rising after its first hop, in a loud scene whose short-term loudness lies
// near the ceiling already, is cut as it rises, within each hop: cut at the ceiling's pace at each
// hop's end, it took the short-term loudness 4.2 to 4.4 LU above the level.
TEST(LevelTrim, CutsABurstAsItGoesOnRising)
{
    constexpr int kSlices = 4;  // of 25 ms
    for (const double programme : {0.0, -4.0}) {
        for (const double scene : {2.0, 3.0}) {  // LU above the programme
            LevelTrim trim;
            Chain chain(trim, true, kSlices);
            chain.run(30, steady(programme));
            // 4 s into the scene, a burst of 0.6 s from 7 LU above it, 5 LU louder at each of
            // its next two hops.
            chain.run(10, [&](double second) {
                const double loud = programme + scene;
                if (second < 4 || second >= 4.6) return loud;
                // Whole hops in, though a slice's second may fall a hair short of its hop.
                const int hop = static_cast<int>((second - 4) * kHopsPerSecond + 1e-6);
                return loud + 7 + 5 * std::min(hop, 2);
            });
            const auto scene_start = chain.short_terms.begin() + 30 * kHopsPerSecond;
            EXPECT_LE(*std::max_element(scene_start, chain.short_terms.end()), 3)
                << programme << " LU, a scene " << scene << " LU above it";
        }
    }
}

// A hop that comes out 5 to 6 dB above the last window under a cut, as a step of the dialogue
// enhancer's boost does, is a burst's first too: in a scene 3 LU above the programme, such steps
// met only the ceiling's pace and took the short-term loudness 2.8 to 3 LU above the level, higher
// than a step of 6.5 dB takes it.
TEST(LevelTrim, CutsAStepOfTheBoostAsABurst)
{
    for (const double programme : {6.0, 12.0}) {
        for (const double step : {5.2, 5.6}) {
            LevelTrim trim;
            Chain chain(trim, true, 4);
            chain.run(30, steady(programme));
            // 4 s on, the scene for 2 s, then the step above it for 1.5 s.
            chain.run(10, [&](double second) {
                const bool scene = second >= 4 && second < 7.5;
                return programme + (scene ? 3 : 0) + (second >= 6 && scene ? step : 0);
            });
            const auto from = chain.short_terms.begin() + 30 * kHopsPerSecond;
            EXPECT_LE(*std::max_element(from, chain.short_terms.end()), 2.7)
                << programme << " LU, a step of " << step << " dB";
        }
    }
}

// The post-processor brings a trim out only within the slice after the one at whose end it was set,
// and a hop often ends in mid-slice: the next hop's first third, say, came out with the trim
// before. Counted under the trim set, the hops after each burst's cut read some LU high, and the
// trim learnt 0.5 and 1 dB more of a cut than where the trim comes out at once.
TEST(LevelTrim, LearnsAsMuchWhereItsTrimComesOutLate)
{
    constexpr int kSlices = 3;
    for (const double burst : {12.0, 20.0}) {
        // A burst for half a second every 8 s, over 120 s; what the trim asks over the last 60 s,
        // in 1/16 dB.
        const auto learnt = [&](int late) {
            LevelTrim trim;
            Chain chain(trim, true, kSlices, late);
            const std::vector<int> trims = chain.run(120, [&](double second) {
                const double scene = std::fmod(second, 8.0);
                return scene >= 4.025 && scene < 4.525 ? burst : 0.0;
            });
            const auto from = trims.end() - 60 * kHopsPerSecond;
            return std::accumulate(from, trims.end(), 0.0) / (60 * kHopsPerSecond);
        };
        EXPECT_NEAR(learnt(1), learnt(0), 6) << burst << " LU";
    }
}

// The meter hears no window before its fourth hop: a trim that came out in its first hop, after a
// loud tenth of it, is no part of the hop that its first window ends with.
TEST(LevelTrim, CountsNothingOfTheHopsBeforeItsFirstWindow)
{
    const auto trims = [](bool cameOutEarly) {
        LevelTrim trim;
        if (cameOutEarly) trim.reachOutput(0, {kLevel + 20.0, 0.1}, kLevel);
        Chain chain(trim, true);
        return chain.run(3, steady(0));
    };
    EXPECT_EQ(trims(true), trims(false));
}

TEST(LevelTrim, WaitsForTheLevelerAfterANewLevelAndKeepsWhatItLearnt)
{
    LevelTrim trim;
    Chain chain(trim);
    chain.run(20, steady(-2));
    const int learnt = trim.trim();
    // The first windows at the new level are still on their way up.
    const std::vector<int> trims = chain.run(
        10, [](double second) { return second < 1.5 ? -12.0 : -2.0; }, 1, -11);
    for (const int value : trims) EXPECT_NEAR(value, learnt, 1);
}

TEST(LevelTrim, ARestartKeepsTheTrimAndLearnsTheNextProgrammeAnew)
{
    struct Case {
        const char* name;
        double next;    // LU, after the restart
        double within;  // s, by when the trim has reached the next programme's
    };
    const std::vector<Case> cases = {
        // Too small a step for a change of programme, which the memory of 20 s would take long
        // to follow.
        {"2.5 LU quieter", 8.5, 10},
        // The cut that the programme before needed stands no longer than the next needs to count.
        {"11 LU quieter", 0, 3},
    };
    for (const Case& row : cases) {
        LevelTrim trim;
        Chain chain(trim);
        chain.run(60, steady(11));
        const int learnt = trim.trim();
        trim.restart();
        EXPECT_EQ(trim.trim(), learnt) << row.name;
        const std::vector<int> trims = chain.run(12, steady(row.next));
        for (auto hop = static_cast<size_t>(row.within * kHopsPerSecond); hop < trims.size(); ++hop)
            ASSERT_NEAR(trims[hop], -row.next * kStepsPerDecibel, 4)
                << row.name << " at hop " << hop;
    }
}

// A burst in a lifted programme is cut and given back within a second, the lift with it, down to
// what the memory learnt of the burst. Given back at the burst's pace only down to no trim, and the
// lift after it at the lift's pace, the seconds after each burst came out up to 4 LU short, and a
// film whose bursts come every few seconds came out up to 1.6 LU under the level.
TEST(LevelTrim, GivesALiftBackWithTheBurstsCut)
{
    struct Case {
        double burst;   // LU above the programme
        double length;  // s
    };
    for (const Case row : {Case{8, 0.2}, Case{12, 0.2}, Case{8, 0.5}})
        for (const double programme : {-3.0, -6.0}) {
            LevelTrim trim;
            // In slices of 25 ms, each trim coming out a slice late.
            Chain chain(trim, true, 4, 1);
            chain.run(40, steady(programme));
            chain.run(10, [&](double second) {
                return second < row.length ? programme + row.burst : programme;
            });
            const auto after = chain.outputs.end() - 10 * kHopsPerSecond;
            // From 1 to 2.5 s after the burst's start, and over its last 2 s, as it came out.
            const auto mean = [](auto from, auto to) {
                return std::accumulate(from, to, 0.0) / static_cast<double>(to - from);
            };
            const double given = mean(after + kHopsPerSecond, after + 5 * kHopsPerSecond / 2);
            const double settled =
                mean(chain.outputs.end() - 2 * kHopsPerSecond, chain.outputs.end());
            EXPECT_NEAR(given, settled, 1)
                << row.burst << " LU for " << row.length << " s, " << programme << " LU";
        }
}

}  // namespace
