// The Codec2 component: AC-3 and E-AC-3 bytes in, post-processed 16-bit PCM out.
#pragma once

#include <codec2/simple_component.h>

#include <memory>
#include <optional>

#include "component/aprocessor.h"
#include "component/dynamic_config.h"
#include "component/vendor_settings.h"
#include "zepdec/client.h"

namespace android {

class OutputBlock;
template <class Byte>
class KorvaMediaBuffer;

// Takes no lock: the base class makes one callback at a time.
class C2SoftZepDec : public SimpleC2Component {
public:
    class IntfImpl;

    static constexpr const char* kName = "c2.korva.eac3.decoder";

    C2SoftZepDec(const char* name, c2_node_id_t id, const std::shared_ptr<IntfImpl>& intf);
    ~C2SoftZepDec() override;

    c2_status_t onInit() override;
    c2_status_t onStop() override;
    c2_status_t onReset() override;
    void onRelease() override;
    c2_status_t onFlush_sm() override;
    void process(const std::unique_ptr<C2Work>& work,
                 const std::shared_ptr<C2BlockPool>& pool) override;
    c2_status_t drain(uint32_t drainMode, const std::shared_ptr<C2BlockPool>& pool) override;

private:
    using InputBuffer = KorvaMediaBuffer<const uint8_t>;

    // Life cycle: soft_zep_dec.cpp.
    int32_t initDecoder();
    void closeDecoder();
    void setMultiChannelPCMOutDownmix();
    void setPcmOutChannels();

    // One work: work.cpp.
    c2_status_t decodeWork(const C2FrameData& input, C2FrameData& output, C2BlockPool& pool);
    c2_status_t decodeInput(InputBuffer& input, OutputBlock& output);
    bool decodeStep(InputBuffer& input, OutputBlock& output);
    c2_status_t endStream(OutputBlock& output);
    void noteLag(int status);
    std::optional<int32_t> takeTimeSlice(int status, OutputBlock& output, int64_t mostSamples);
    bool postProcess();
    void noteFormat();
    c2_cntr64_t outputTimestamp();
    void publishFormat(C2FrameData& output);
    void passFlagsOn(const C2FrameData& input, C2FrameData& output);
    void logStep(const InputBuffer& input, const KorvaMediaBuffer<uint8_t>& pcm,
                 int32_t bytes) const;

    std::shared_ptr<IntfImpl> mIntf;
    std::unique_ptr<korva::ZepDynamicConfig> mDynamicConfig;
    std::unique_ptr<korva::AProcessor> mAProcessor;
    std::unique_ptr<ZepdecConfig> mConfig;
    ZepdecContext* mDecoderHandle = nullptr;
    VendorSettings mSettings;  // as last handed to mDynamicConfig

    bool mStarted = false;
    bool mSignalledError = false;
    bool mSignalledOutputEos = false;
    bool mFirstFrame = true;
    bool mFormatChanged = false;
    int32_t mNumChannels = 2;
    int32_t mSampleRate = 48000;
    int64_t mLastFrameSamples = 0;
    int64_t mCurInputTimeStamp = 0;
    // The time line of the output since it last kept to the input: where its first sample lies, in
    // microseconds (before 0 while the decoder's delay has not passed), and the samples per channel
    // that have followed it, at the rate that it has.
    bool mHasTimeline = false;
    int64_t mTimelineOriginUs = 0;
    int64_t mTimelineSamples = 0;
    int32_t mTimelineRate = 0;
    // Of the current work, in samples per channel: its output so far, the part of it that its
    // input completed (not the end of the stream), and by how much its first slice lagged its
    // input (nothing when the end of the stream completed it), and whether that is known.
    struct WorkTally {
        int64_t samples = 0;
        int64_t decodedSamples = 0;
        int64_t lagSamples = 0;
        bool lagIsKnown = false;
    };
    WorkTally mWork;
    // Samples per channel that are muted after a flush: long enough for what the decoder and the
    // post-processor still hold from before it.
    uint32_t mFlushMuteSamples = 8448;

    // Of the current work; only logged.
    int64_t mAnchortimeUs = 0;
    int64_t mNumFramesOutput = 0;
};

}  // namespace android
