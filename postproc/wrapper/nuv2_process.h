// The post-processing library as an object: it owns an instance and its memory, takes the
// platform's channel masks, and is tuned by four-letter parameter codes.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "postproc/wrapper/drc_presets.h"
#include "postproc/wrapper/param_text.h"
#include "postproc/wrapper/tqs_process.h"
#include "zepdec/postproc.h"

namespace korva {

// Call `init`, then `configure`, then `setParam` and the processing calls in any order. Whatever
// needs the instance returns kInvalidOperation while there is none. The processing calls allocate
// nothing, and write no output when they fail.
class Nuv2Process : public ITqsProcess {
public:
    using MixMatrix = std::vector<int32_t>;

    // Without `fullProcessing` the features stay off whatever the tuning says. `logTag` must
    // outlive the object.
    Nuv2Process(bool virtualBassEnabled, bool qmfInput, bool fullProcessing, const char* logTag);
    ~Nuv2Process() override;

    // Opens an instance for stereo at 48 kHz, or as last configured. kInvalidOperation on failure.
    int init() override;
    void setEnabled(bool) override {}

    // kBadValue for an unsupported mask or rate. A new rate makes a new instance: kReinitialised.
    int configure(int bufferFrames, int sampleRate, audio_format_t format,
                  output_channel_mask inMask, output_channel_mask outMask) override;

    // "ver": the version text, into five values or more. "vnbs": exactly 61 values, which are the
    // band count and 20 each of band centres, gains and levels. `*count` is the room in `values`.
    // kBadValue for any other code or count.
    int getParam(int code, int* values, int* count) override;

    // kUnknownParameter, or kBadValue for a list of the wrong shape; neither changes anything.
    int setParam(int code, const int* values, int count) override;
    // Moves the leveler's out target ("qvlo", 1/16 dB) while audio runs. Unlike setParam it keeps
    // nothing in the cache and logs nothing, so it allocates nothing; the next "qvlo" replaces it.
    // kInvalidOperation without an instance.
    int setLevelerOutTarget(int target);
    // Up to 48 kHz with band input, a target set between two calls comes out this many frames into
    // the second, as the output's power counts it: the synthesis bank delays it, and it is ramped
    // in over the first block.
    static constexpr int kOutTargetArrival = 360;

    // `in` holds one to eight whole blocks: 256 frames up to 48 kHz, 512 up to 96 kHz, 1024 above.
    // kInvalidOperation when a buffer does not suit the configuration.
    int process(BufferProvider* in, BufferProvider* out) override;

    // `out` has a multiple of 256 frames and at least 64 per slot of `in`, or the result is
    // kInvalidOperation; kBadValue when the channels do not suit the configuration. `drcIndex` 0 to
    // 5 picks a preset compression curve, any other value none.
    int processQmf(clvec_buffer* in, BufferProvider* out, int drcIndex);

    // A new instance with another nuv_tvox_virtual_bass_variant. kBadValue on failure.
    int reset(int virtualBassType) override;

    virtual const char* logTag() const { return mLogTag; }

    // kOutOfMemory on failure.
    int open();
    void close();

    // The matrix that "dom" registered for an output mode, or null.
    const MixMatrix* getMixMatrix(int mode) const;

protected:
    // Null while there is none.
    nuv_tvox_state* instance() const { return mInstance; }

private:
    static constexpr int kNoMode = -1;
    static constexpr int kBasicVirtualizer = 1;

    struct Rendering {
        nuv_tvox_output_mode mode;
        const int32_t* matrix = nullptr;
    };

    int changeSampleRate(int sampleRate);
    void updateInputFormat();
    void updateOutputMode();
    Rendering chooseRendering() const;
    Rendering withMixMatrix(nuv_tvox_output_mode mode, const int32_t* fallback) const;
    void keepStereoPlain();
    void setMave();

    int setWrapperParam(int code, ParamValues values);
    int setDownmixConfig(ParamValues values);
    void setCustomDrc(ParamValues values);
    void setOutputModeOverride(ParamValues values);
    void parseMixMatrix(int count, const int* values);
    int readParam(int code, int* values, int count);

    bool hasInstance(const char* caller) const;
    bool holdsWholeBlocks(const char* caller, uint32_t frames, uint32_t blockFrames) const;
    bool canTakeOutput(const char* caller, const BufferProvider& out, uint64_t frames) const;
    void render(const char* caller, const BufferProvider& out);
    void dumpMIMetadata(const char* caller) const;

    const bool mVirtualBassEnabled;
    const bool mQmfInput;
    const bool mFullProcessing;
    const char* const mLogTag;

    // Released by `close`.
    nuv_tvox_state* mInstance = nullptr;
    std::unique_ptr<std::byte[]> mPersistentMemory;
    std::unique_ptr<std::byte[]> mScratchMemory;
    std::unique_ptr<nuv_tvox_downmix_config> mDownmixConfig;
    std::vector<uint32_t> mVcbfValues;

    int mSampleRate = 48000;
    int mVirtualBassType = NUV_TVOX_VIRTUAL_BASS_INLINE;
    output_channel_mask mInChannelMask = kMaskStereo;
    output_channel_mask mOutChannelMask = kMaskStereo;
    nuv_tvox_channel_layout mInputFormat = NUV_TVOX_LAYOUT_2_0;
    int mProcessingMode = kNoMode;  // the output mode last chosen

    // How stereo output is rendered: the values of "dom" and "hvm".
    int mOutputModeOverride = 0;
    int mVirtualizerOutput = 0;
    int mMatrixOutput = 1;
    std::map<int, MixMatrix> mMixMatrices;
    int mHeadphoneVirtualizerMode = kBasicVirtualizer;

    int mMave = 0;  // the adaptive virtualizer's steering switch, as the tuning wants it
    bool mUseCustomDrc = false;
    nuv_tvox_drc_profile mCustomDrcProfile = kDrcPresets[0];

    uint32_t mProcessCount = 0;
    nuv_tvox_mi_metadata mMiMetadata{};
};

}  // namespace korva
