// Holds what comes out at the output level: meters the output by ITU-R BS.1770, learns the trim
// and moves the leveler's out target by it, and scales the output by what of a cut the target has
// no room for, or has not yet brought out. One call per time slice; allocates nothing.
#pragma once

#include <deccfg/dec_config.h>

#include <array>
#include <cstdint>
#include <optional>

#include "component/level_trim.h"
#include "dsp/loudness/loudness_meter.h"
#include "postproc/base/dimensions.h"
#include "postproc/wrapper/nuv2_process.h"

namespace korva {

class OutputLevel {
public:
    // The post-processor must outlive it.
    explicit OutputLevel(Nuv2Process& nuvProcess) : mNuvProcess(nuvProcess) {}

    // After every application of the tuning, which sets the untrimmed target. The trim lives while
    // the tuning levels to an output level on two channels. What it learnt outlasts a new level;
    // a new profile, dialogue gain, device or rate is a new chain, which it learns from the start.
    void followTuning(const NuvParamCache* tuning, IDecConfig& config, int sampleRate);
    // A flush: the next slice may be another programme, or another place of this one.
    void restart();
    // One time slice of interleaved output, as the post-processor wrote it; scaled in place.
    void process(int16_t* pcm, int channels, int frames, int drcProfile);

private:
    // What makes the chain's loudness its own.
    struct Chain {
        unsigned profile = 0;
        int dialogueGain = 0;
        unsigned device = 0;
        int sampleRate = 0;
        bool operator==(const Chain&) const = default;
    };

    void startChain(int sampleRate);
    // No trim is on its way to the output any more, and none is at it.
    void forgetArrivals();
    void meter(int16_t* pcm, int frames);
    void apply();
    void cutAtOnce();
    void comeOut();
    void rampTo(float gain);
    void scale(int16_t* pcm, int frames);

    // A trim applied and not yet at the output: it comes out within the slice after the one in
    // which it was set. With slices of one block, at most two set in slices before are on their
    // way, and one set in the slice under way: the last set within a slice stands for all of it.
    struct Arrival {
        int trim;
        int framesLeft;   // from the start of the next slice
        bool superseded;  // by a cut that came out on the samples at once
    };
    static constexpr int kMostArrivals =
        Nuv2Process::kOutTargetArrival / int{nuv::kBaseBlockFrames} + 2;

    Nuv2Process& mNuvProcess;
    // Both as the tuning was applied: the level (LUFS) and its out target (1/16 dB), while it
    // levels to one.
    int mLevel = 0;
    std::optional<int> mTunedOutTarget;
    // How far the target has room to go down, in 1/16 dB.
    int mTargetRoom = 0;
    Chain mChain;
    tqs::loudness::Meter mMeter;
    LevelTrim mTrim;
    int mAppliedTrim = 0;
    std::array<Arrival, kMostArrivals> mArrivals{};
    int mArrivalCount = 0;
    // Of them, those set before the slice under way, or before the last one's end.
    int mQueuedBefore = 0;
    // In 1/16 dB: the trim meant to be at the output, and the target's part of it that has reached
    // the output; the samples take what the target has not, and are never raised.
    int mMeantTrim = 0;
    int mTargetTrim = 0;
    // On the samples: the gain, and the one it moves to by equal steps over its next frames.
    struct SampleGain {
        float now = 1;
        float goal = 1;
        int framesLeft = 0;
    };
    SampleGain mGain;
};

}  // namespace korva
