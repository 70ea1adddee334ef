#include "component/output_level.h"

#include <algorithm>
#include <utility>

#include "common/denormal_guard.h"
#include "component/tuning_values.h"
#include "postproc/base/scalar_params.h"
#include "postproc/wrapper/drc_presets.h"

namespace korva {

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
    mMostCut = *mTunedOutTarget - nuv::kLevelerTargetSteps.low;
    const Chain chain{config.getProfileIndex(), config.getDeGain(), config.getActiveDevice(),
                      sampleRate};
    if (std::exchange(mChain, chain) != chain || !wasLevelling) startChain(sampleRate);
    apply();
}

void OutputLevel::startChain(int sampleRate)
{
    mTrim = {};
    mArrivalCount = 0;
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
void OutputLevel::process(const int16_t* pcm, int channels, int frames, int drcProfile)
{
    if (!mTunedOutTarget || channels != tqs::loudness::Meter::kChannels) return;
    if (isDrcPreset(drcProfile)) {
        if (mAppliedTrim != 0) {
            mTrim = {};
            apply();
        }
        mArrivalCount = 0;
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
// part of a hop under the trim it came out with.
void OutputLevel::meter(const int16_t* pcm, int frames)
{
    const auto hop = [&](const tqs::loudness::Windows& output) {
        mTrim.add(output, mLevel, mMostCut);
    };
    int metered = 0;
    int arrived = 0;
    for (; arrived < mArrivalCount && mArrivals[arrived].framesLeft < frames; ++arrived) {
        const int at = std::max(mArrivals[arrived].framesLeft, metered);
        mMeter.add(pcm + metered * tqs::loudness::Meter::kChannels, at - metered, hop);
        metered = at;
        mTrim.reachOutput(mArrivals[arrived].trim, mMeter.hop_so_far(), mLevel);
    }
    mMeter.add(pcm + metered * tqs::loudness::Meter::kChannels, frames - metered, hop);
    std::move(mArrivals.begin() + arrived, mArrivals.begin() + mArrivalCount, mArrivals.begin());
    mArrivalCount -= arrived;
    for (int pending = 0; pending < mArrivalCount; ++pending)
        mArrivals[pending].framesLeft -= frames;
}

// Past the wrapper's parameter cache, which would allocate at every step.
void OutputLevel::apply()
{
    mAppliedTrim = mTrim.trim();
    mNuvProcess.setLevelerOutTarget(*mTunedOutTarget + mAppliedTrim);
    // Should slices come shorter than a block, the last trim not yet at the output gives way.
    if (mArrivalCount == kMostArrivals) --mArrivalCount;
    mArrivals[mArrivalCount++] = {mAppliedTrim, Nuv2Process::kOutTargetArrival};
}

}  // namespace korva
