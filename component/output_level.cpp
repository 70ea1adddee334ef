#include "component/output_level.h"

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
        return;
    }
    {
        // The filters' state decays to denormal numbers in silence.
        const zep::DenormalGuard guard;
        mMeter.add(pcm, frames, [&](const tqs::loudness::Windows& output) {
            mTrim.add(output, mLevel, mMostCut);
        });
        mTrim.meetOnset(mMeter.hop_so_far(), mLevel);
    }
    if (mTrim.trim() != mAppliedTrim) apply();
}

// Past the wrapper's parameter cache, which would allocate at every step.
void OutputLevel::apply()
{
    mAppliedTrim = mTrim.trim();
    mNuvProcess.setLevelerOutTarget(*mTunedOutTarget + mAppliedTrim);
}

}  // namespace korva
