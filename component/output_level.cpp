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
    mArrivalCount = 0;
    mGain = {};
    mMeter.start(sampleRate);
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
        mArrivalCount = 0;
        rampTo(1);
        scale(pcm, frames);
        return;
    }
    {
        // The filters' state decays to denormal numbers in silence.
        const zep::DenormalGuard guard;
        meter(pcm, frames);
        mTrim.meetOnset(mMeter.hop_so_far(), mLevel);
    }
    if (mTrim.trim() != mAppliedTrim) apply();
}

// In pieces split where a trim applied before reaches the output, so that the trim counts every
// part of a hop under the trim it came out with; each scaled before it is metered.
void OutputLevel::meter(int16_t* pcm, int frames)
{
    const auto hop = [&](const tqs::loudness::Windows& output) { mTrim.add(output, mLevel); };
    const auto play = [&](int from, int to) {
        int16_t* piece = pcm + from * tqs::loudness::Meter::kChannels;
        scale(piece, to - from);
        mMeter.add(piece, to - from, hop);
    };
    int metered = 0;
    int arrived = 0;
    for (; arrived < mArrivalCount && mArrivals[arrived].framesLeft < frames; ++arrived) {
        const Arrival& arrival = mArrivals[arrived];
        const int at = std::max(arrival.framesLeft, metered);
        play(metered, at);
        metered = at;
        mTrim.reachOutput(arrival.trim, mMeter.hop_so_far(), mLevel);
        rampTo(arrival.gain);
    }
    play(metered, frames);
    std::move(mArrivals.begin() + arrived, mArrivals.begin() + mArrivalCount, mArrivals.begin());
    mArrivalCount -= arrived;
    for (int pending = 0; pending < mArrivalCount; ++pending)
        mArrivals[pending].framesLeft -= frames;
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
    const auto beyondRoom = static_cast<double>(mAppliedTrim - targetTrim) / kStepsPerDecibel;
    const auto gain = static_cast<float>(std::pow(10, beyondRoom / 20));
    // Should slices come shorter than a block, the last trim not yet at the output gives way.
    if (mArrivalCount == kMostArrivals) --mArrivalCount;
    mArrivals[mArrivalCount++] = {mAppliedTrim, gain, Nuv2Process::kOutTargetArrival};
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
