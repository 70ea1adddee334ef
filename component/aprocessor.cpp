#include "component/aprocessor.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "component/tuning_values.h"
#include "decoder/objects/joc/dimensions.h"
#include "platform/dump_folder.h"
#include "platform/log_level.h"
#include "postproc/base/dimensions.h"
#include "postproc/wrapper/channel_mask.h"
#include "postproc/wrapper/drc_presets.h"

namespace korva {
namespace {

constexpr const char* kLogTag = "AProcessor";

constexpr int kMaxInputChannels = 8;
constexpr int kMaxOutputChannels = int{nuv::kMaxChannels};
constexpr int kBlockSamples = int{nuv::kBaseBlockFrames};
constexpr int kFadeInSamples = 256;

constexpr unsigned kInvalidMask = 0xC0000000;
constexpr int kStereo = 2;
constexpr int kMaxTabledChannels = 8;

// The post-processor refuses all but those of 2, 6 and 8 channels.
unsigned channelMask(int channels, unsigned maskOfEight)
{
    const std::array<unsigned, kMaxTabledChannels + 1> masks = {
        0, 0x1, kMaskStereo, 0xB, 0x33, 0x37, kMask5_1, 0x13F, maskOfEight};
    return static_cast<size_t>(channels) < masks.size() ? masks[channels] : kInvalidMask;
}

std::string pcmDumpName(int channels)
{
    return "AProcessorPcmOutput_" + std::to_string(channels) + "ch.pcm";
}

// The first value of "dom" switches the virtualizer on.
void forceVirtualizer(NuvParamCache& tuning)
{
    const auto* entry = tuning.get(nuvParamCode("dom"));
    if (entry == nullptr || entry->values.count() == 0) return;
    const int count = entry->values.count();
    std::vector<int> values(count);
    entry->values.get(values.data(), count);
    values[0] = 1;
    tuning.set(nuvParamCode("dom"), values.data(), count);
}

}  // namespace

AProcessor::AProcessor(IDecConfig* config)
    : mNuvProcess(/*virtualBassEnabled=*/false, /*qmfInput=*/true, /*fullProcessing=*/true,
                  "TqsNuv2QmfProcess"),
      mDecConfig(config),
      mParamDumpPath(platform::dump_folder() + kDecoderParamsFile)
{
    ZEP_LOGI("%s", __func__);
    mNuvProcess.init();  // a failure shows at the first time slice
}

AProcessor::~AProcessor()
{
    ZEP_LOGI("%s", __func__);
}

int AProcessor::servedOutputChannels(int channels)
{
    for (int count = std::min(channels, kMaxTabledChannels); count > kStereo; --count) {
        if (findMask(channelMask(count, kMask5_1_2)) != nullptr) return count;
    }
    return kStereo;
}

void AProcessor::setPregain(int gain)
{
    ZEP_LOGV("%s: pregain: %d", __func__, gain);
    if (std::exchange(mPregain, gain) != gain) configChanged();
}

void AProcessor::setSystemGain(int gain)
{
    ZEP_LOGV("%s: system gain %d", __func__, gain);
    if (std::exchange(mSystemGain, gain) != gain) configChanged();
}

bool AProcessor::getJocForceDownmixMode()
{
    return !isStereoSpeaker() && !mDecConfig->isHeadphoneEndp();
}

void AProcessor::flush(int samples)
{
    mMuteSamples = samples;
    mFadeIn = true;
    mOutputLevel.restart();
}

int AProcessor::process(int inChannels, int outChannels, int sampleRate, void* qmfInput,
                        int16_t* pcmOutput, int samples, int mode, int drcProfile)
{
    if (inChannels > kMaxInputChannels || outChannels > kMaxOutputChannels) {
        ZEP_LOGE("%s(): input channel number %i or output channel number %i NOT supported.",
                 __func__, inChannels, outChannels);
        return kInvalidOperation;
    }
    if (const int status = checkAndUpdateConfig(sampleRate, outChannels, inChannels, mode))
        return status;
    prepareDump(inChannels, outChannels);

    mOutput.configure(AUDIO_FORMAT_PCM_16_BIT, outChannels, outChannels);
    mOutput.set(pcmOutput, samples);
    mQmfInput = {
        .channel_count = static_cast<uint32_t>(inChannels),
        .slot_count = samples / kBlockSamples * nuv::kSlotsPerBlock,
        .band_count = nuv::kBaseQmfBands,
        .data = static_cast<tqs_cplx***>(qmfInput),
        .channel_capacity = kMaxInputChannels,
        .slot_capacity = omc::kFrameSlots,
        .band_capacity = omc::kQmfBands,
    };

    mAudioDump->dumpQmfInput(&mQmfInput);
    const int status = mNuvProcess.processQmf(&mQmfInput, &mOutput, drcProfile);
    muteAfterFlush(pcmOutput, outChannels, samples);
    if (status == 0) mOutputLevel.process(pcmOutput, outChannels, samples, drcProfile);
    mAudioDump->dumpOutput(&mOutput);
    return status;
}

int AProcessor::checkAndUpdateConfig(int sampleRate, int outChannels, int inChannels, int mode)
{
    const unsigned inMask =
        channelMask(inChannels, mode == kRenderedObjects ? kMask5_1_2 : kMask7_1);
    const unsigned outMask = channelMask(outChannels, kMask5_1_2);
    const int status = mNuvProcess.configure(0, sampleRate, audio_format_t{}, inMask, outMask);
    if (status == kReinitialised) {
        ZEP_LOGD("%s: NUV reinitialized because of sample rate change", __func__);
        configChanged();
    } else if (status != 0) {
        ZEP_LOGE("%s: NUV configure() function returned %d error code", __func__, status);
        return status;
    }
    if (std::exchange(mConfigChanged, false)) updateNuvConfig(inChannels, sampleRate);
    return 0;
}

int AProcessor::updateNuvConfig(int inChannels, int sampleRate)
{
    ZEP_LOGD("%s: Updating NUV configuration", __func__);
    const NuvParamCache* tuning = currentTuning(inChannels);
    if (tuning != nullptr) {
        ZEP_LOGI("Apply parameters to NUV");
        for (const auto& [code, cache] : *tuning) {
            mNuvProcess.setParam(code, cache.values.data(), cache.values.count());
        }
    }
    mNuvProcess.setParam(nuvParamCode("preg"), &mPregain, 1);
    mNuvProcess.setParam(nuvParamCode("vol"), &mSystemGain, 1);
    mOutputLevel.followTuning(tuning, *mDecConfig, sampleRate);
    return mNuvProcess.dumpParams(mParamDumpPath.c_str());
}

NuvParamCache* AProcessor::currentTuning(int inChannels)
{
    if (mDecConfig->needApplyOffParams()) {
        ZEP_LOGI("Get NUV off parameters");
        return mDecConfig->getOffParams();
    }
    ZEP_LOGI("Get NUV parameters for device");
    NuvParamCache* tuning = mDecConfig->getNuvParams();
    // The music profile may leave stereo as it was mixed, but surround music needs virtualizing.
    if (tuning != nullptr && inChannels > 2 && mDecConfig->isMusicProfile() &&
        !getJocForceDownmixMode())
        forceVirtualizer(*tuning);
    return tuning;
}

bool AProcessor::isStereoSpeaker()
{
    return mDecConfig->isSpeakerEndp() && !mDecConfig->isMonoInternalSpeaker();
}

void AProcessor::prepareDump(int inChannels, int outChannels)
{
    if (!mAudioDump) {
        const std::string qmfName = "OmcQmfOutput_" + std::to_string(inChannels) + "ch.qmf";
        mAudioDump.emplace(qmfName.c_str(), pcmDumpName(outChannels).c_str(),
                           "vendor.korva.debug.omc_audio_dump", "TqsZepAudioDump");
    } else if (outChannels != mDumpOutChannels) {
        mAudioDump->reOpenDumpOut(pcmDumpName(outChannels).c_str());
    }
    mDumpOutChannels = outChannels;
}

void AProcessor::muteAfterFlush(int16_t* pcm, int channels, int samples)
{
    if (!mFadeIn) return;
    const int muted = std::clamp(mMuteSamples, 0, samples);
    pcm = std::fill_n(pcm, muted * channels, int16_t{0});
    mMuteSamples -= muted;
    if (muted == samples) return;

    const int fadeLength = std::min(samples - muted, kFadeInSamples);
    for (int frame = 0; frame < fadeLength; ++frame) {
        const float gain = static_cast<float>(frame) / static_cast<float>(fadeLength);
        for (int channel = 0; channel < channels; ++channel, ++pcm)
            *pcm = static_cast<int16_t>(*pcm * gain);
    }
    mFadeIn = false;
}

}  // namespace korva
