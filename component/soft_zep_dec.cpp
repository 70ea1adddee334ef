// The component's life cycle: construction, start, stop and release.
#include "component/soft_zep_dec.h"

#include <algorithm>

#include "component/log_tag.h"
#include "component/parameters.h"

namespace android {
namespace {

constexpr int32_t kInitFailed = INT32_MIN;
constexpr int32_t kUnknown = -1;

// The decoder delivers its sub-band samples 24 dB low. The system gain undoes that; the pre-gain
// only tells the post-processor's analyses about it. In 1/16 dB.
constexpr int32_t kDecoderHeadroom = 24 * 16;

}  // namespace

C2SoftZepDec::C2SoftZepDec(const char* name, c2_node_id_t id, const std::shared_ptr<IntfImpl>& intf)
    : SimpleC2Component(std::make_shared<SimpleC2Interface<IntfImpl>>(name, id, intf)),
      mIntf(intf),
      mDynamicConfig(std::make_unique<korva::ZepDynamicConfig>()),
      mConfig(std::make_unique<ZepdecConfig>())
{
    mDynamicConfig->updateSourceType(true, true);
}

C2SoftZepDec::~C2SoftZepDec()
{
    // Ends the worker, should it still run, and then calls onRelease.
    SimpleC2Component::release();
}

c2_status_t C2SoftZepDec::onInit()
{
    return initDecoder() == 0 ? C2_OK : C2_NO_MEMORY;
}

int32_t C2SoftZepDec::initDecoder()
{
    ZEP_LOGI("-> initDecoder");
    closeDecoder();
    *mConfig = {};
    mConfig->nrChans = mConfig->maxOutputChans = mConfig->loudnessProfile = kUnknown;
    ZEP_LOGI("<- initDecoder");
    mSignalledError = mSignalledOutputEos = false;
    mFirstFrame = true;
    mHasTimeline = false;

    ZEP_LOGD("%s() Instantiating AProcessor for content processing in decoder", __func__);
    mAProcessor = std::make_unique<korva::AProcessor>(mDynamicConfig.get());
    mAProcessor->setPregain(-kDecoderHeadroom);
    mAProcessor->setSystemGain(kDecoderHeadroom);

    // Object mode for every stream, so that all reach the post-processor in the QMF domain.
    mConfig->jocMode = 1;
    mConfig->qmfOutput = 1;
    mSettings = mIntf->vendorSettings();
    applyInitialSettings(mSettings, *mDynamicConfig);
    setMultiChannelPCMOutDownmix();

    mDecoderHandle = zepdec_open(mConfig.get());
    if (mDecoderHandle == nullptr) {
        ZEP_LOGE("zepdec_open() FAIL");
        return kInitFailed;
    }
    mStarted = true;
    mAnchortimeUs = mNumFramesOutput = 0;
    ZEP_LOGD("mStarted = %d", mStarted);
    ZEP_LOGI("<- start");
    return 0;
}

void C2SoftZepDec::closeDecoder()
{
    mStarted = false;
    zepdec_close(mConfig.get(), mDecoderHandle);
    mDecoderHandle = nullptr;
    mAProcessor.reset();
}

void C2SoftZepDec::setMultiChannelPCMOutDownmix()
{
    if (!mDynamicConfig->isConfigChanged() && mStarted) return;
    setPcmOutChannels();
    mAProcessor->configChanged();
    mConfig->jocForceDownmixMode = mAProcessor->getJocForceDownmixMode();
    mConfig->reconfigure = 1;
    ZEP_LOGD("%s mConfig->jocForceDownmixMode %d", __func__, mConfig->jocForceDownmixMode);
    mDynamicConfig->setConfigChanged(false);
}

// Between time slices nrChans is the last output's channel count, so a running component never
// raises it; at the first time slice it is the decoder's. A sink whose count has no layout of its
// own gets the largest that fits it, so that every sink plays.
void C2SoftZepDec::setPcmOutChannels()
{
    auto channels = static_cast<int32_t>(mDynamicConfig->getOutChannelCount());
    if (mStarted) channels = std::min(channels, mConfig->nrChans);
    channels = korva::AProcessor::servedOutputChannels(channels);
    if (channels != mConfig->maxOutputChans)
        ZEP_LOGD("Setting Max Output Channels to %d", channels);
    mConfig->maxOutputChans = channels;
}

// The decoder keeps the frames that it has buffered; they play out under the mute.
c2_status_t C2SoftZepDec::onStop()
{
    mNumFramesOutput = 0;
    mHasTimeline = false;
    if (mAProcessor) mAProcessor->flush(static_cast<int32_t>(mFlushMuteSamples));
    mSignalledError = mSignalledOutputEos = false;
    return C2_OK;
}

c2_status_t C2SoftZepDec::onReset()
{
    return onStop();
}

c2_status_t C2SoftZepDec::onFlush_sm()
{
    return onStop();
}

void C2SoftZepDec::onRelease()
{
    ZEP_LOGI("-> onRelease");
    closeDecoder();
    mConfig.reset();
    mDynamicConfig.reset();
    ZEP_LOGI("<-onRelease");
}

// What the decoder holds back plays with the work that ends the stream; a drain has no work to
// carry it.
c2_status_t C2SoftZepDec::drain(uint32_t drainMode, const std::shared_ptr<C2BlockPool>& /*pool*/)
{
    if (drainMode == NO_DRAIN) ZEP_LOGW("drain with NO_DRAIN: no-op");
    if (drainMode == DRAIN_CHAIN) {
        ZEP_LOGW("DRAIN_CHAIN not supported");
        return C2_OMITTED;
    }
    return C2_OK;
}

}  // namespace android
