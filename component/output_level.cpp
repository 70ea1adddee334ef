#include "component/output_level.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/denormal_guard.h"
#include "component/tuning_values.h"
#include "postproc/base/scalar_params.h"
#include "postproc/wrapper/drc_presets.h"

namespace korva {
namespace {

// A new gain on the samples comes in over this many frames from where the trim counts it at the
// output, 1.3 ms at 48 kHz: a step of some dB comes in as a short fade, not a click, and the trim,
// which counts it whole from there, still reads the hop as it came out.
constexpr int kGainRampFrames = 64;
// A burst's onset is looked for this often, 5.3 ms at 48 kHz, and cut on the samples from there.
// Looked for at the end of a time slice and cut through the leveler's target, it came out uncut
// up to a slice and 360 frames longer, 40 ms at 48 kHz, and the crash of a film at dialogue gain 9
// took its short-term loudness 3.05 LU above the level.
constexpr int kOnsetCheckFrames = 256;

}  // namespace

void OutputLevel::followTuning(const NuvParamCache* tuning, IDecConfig& config, int sampleRate)
{
    mLevel = config.getOutputLevel();
    const bool levels = tuning != nullptr && firstValue(*tuning, "qvle") != 0 && mLevel != 0;
    const bool wasLevelling = mTunedOutTarget.has_value();
    mTunedOutTarget = levels ? std::optional(firstValue(*tuning, "qvlo")) : std::nullopt;
    if (!mTunedOutTarget) return;
    // The post-processor holds the target within its range: at -23 LUFS the movie tuning leaves
    // room for 14.25 dB of cut. No level and tuning comes near the top of the range with the most
    // lift.
    mTargetRoom = *mTunedOutTarget - nuv::kLevelerTargetSteps.low;
    const Chain chain{config.getProfileIndex(), config.getDeGain(), config.getActiveDevice(),
                      sampleRate};
    if (std::exchange(mChain, chain) != chain || !wasLevelling) startChain(sampleRate);
    apply();
}

void OutputLevel::startChain(int sampleRate)
{
    mTrim = {};
    forgetArrivals();
    mGain = {};
    mMeter.start(sampleRate);
}

void OutputLevel::forgetArrivals()
{
    mArrivalCount = mQueuedBefore = 0;
    mMeantTrim = mTargetTrim = 0;
}

// The trim in force stays until the programme after the flush shows what it needs, so that a seek
// within a programme plays on at the level.
void OutputLevel::restart()
{
    if (!mTunedOutTarget) return;
    mTrim.restart();
    mMeter.start(mMeter.sample_rate());
}

// A stream's own dynamic-range profile says how loud its loud passages come out, so while it is in
// force the trim stands aside.
void OutputLevel::process(int16_t* pcm, int channels, int frames, int drcProfile)
{
    if (!mTunedOutTarget || channels != tqs::loudness::Meter::kChannels) return;
    if (isDrcPreset(drcProfile)) {
        if (mAppliedTrim != 0) {
            mTrim = {};
            apply();
        }
        forgetArrivals();
        rampTo(1);
        scale(pcm, frames);
        return;
    }
    {
        // The filters' state decays to denormal numbers in silence.
        const zep::DenormalGuard guard;
        meter(pcm, frames);
    }
    if (mTrim.trim() != mAppliedTrim) apply();
}

// In pieces split where a trim applied before reaches the output, so that the trim counts every
// part of a hop under the trim it came out with, and every few milliseconds, where a burst's onset
// is looked for; each scaled before it is metered.
void OutputLevel::meter(int16_t* pcm, int frames)
{
    const auto hop = [&](const tqs::loudness::Windows& output) { mTrim.add(output, mLevel); };
    const auto play = [&](int from, int to) {
        for (int at = from; at < to;) {
            const int piece = std::min(to - at, kOnsetCheckFrames);
            int16_t* samples = pcm + at * tqs::loudness::Meter::kChannels;
            scale(samples, piece);
            mMeter.add(samples, piece, hop);
            at += piece;
            const int before = mTrim.trim();
            mTrim.meetOnset(mMeter.hop_so_far(), mLevel);
            if (mTrim.trim() < before) cutAtOnce();
        }
    };
    int metered = 0;
    // What is set within this slice reaches the output only within the next.
    mQueuedBefore = mArrivalCount;
    while (mQueuedBefore > 0 && mArrivals[0].framesLeft < frames) {
        const int at = std::max(mArrivals[0].framesLeft, metered);
        play(metered, at);
        metered = at;
        const Arrival arrival = mArrivals[0];
        std::move(mArrivals.begin() + 1, mArrivals.begin() + mArrivalCount, mArrivals.begin());
        --mArrivalCount;
        --mQueuedBefore;
        mTargetTrim = std::max(arrival.trim, -mTargetRoom);
        if (!arrival.superseded) mMeantTrim = arrival.trim;
        comeOut();
    }
    play(metered, frames);
    for (int pending = 0; pending < mQueuedBefore; ++pending)
        mArrivals[pending].framesLeft -= frames;
}

// A burst's onset cut comes out on the samples at once, and through the target from its arrival;
// the trims on their way before it reach the output only in the target's part.
void OutputLevel::cutAtOnce()
{
    for (int pending = 0; pending < mArrivalCount; ++pending) mArrivals[pending].superseded = true;
    apply();
    mMeantTrim = mAppliedTrim;
    comeOut();
}

void OutputLevel::comeOut()
{
    const int output = std::min(mMeantTrim, mTargetTrim);
    mTrim.reachOutput(output, mMeter.hop_so_far(), mLevel);
    const auto onSamples = static_cast<double>(output - mTargetTrim) / kStepsPerDecibel;
    rampTo(static_cast<float>(std::pow(10, onSamples / 20)));
}

// Past the wrapper's parameter cache, which would allocate at every step. What of a cut the
// target has no room for comes out on the samples when the target's part does: held to the room,
// the ceiling's cut of slow speech at dialogue gain 9 fell short at each step of the boost, and
// its short-term loudness came out 3 LU above the level.
void OutputLevel::apply()
{
    mAppliedTrim = mTrim.trim();
    const int targetTrim = std::max(mAppliedTrim, -mTargetRoom);
    mNuvProcess.setLevelerOutTarget(*mTunedOutTarget + targetTrim);
    // What was set since the last slice reaches the output where this does, and gives way to it;
    // should slices come shorter than a block, the last trim set before does too.
    if (mArrivalCount > mQueuedBefore) {
        --mArrivalCount;
    } else if (mArrivalCount == kMostArrivals) {
        --mArrivalCount;
        --mQueuedBefore;
    }
    mArrivals[mArrivalCount++] = {mAppliedTrim, Nuv2Process::kOutTargetArrival, false};
}

void OutputLevel::rampTo(float gain)
{
    if (gain == mGain.goal) return;
    mGain.goal = gain;
    mGain.framesLeft = kGainRampFrames;
}

void OutputLevel::scale(int16_t* pcm, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        if (mGain.framesLeft > 0) {
            const auto steps = static_cast<float>(mGain.framesLeft--);
            mGain.now =
                mGain.framesLeft == 0 ? mGain.goal : mGain.now + (mGain.goal - mGain.now) / steps;
        } else if (mGain.now == 1) {
            return;
        }
        for (int channel = 0; channel < tqs::loudness::Meter::kChannels; ++channel, ++pcm)
            *pcm = static_cast<int16_t>(std::lround(*pcm * mGain.now));
    }
}

}  // namespace korva
