// One work: map the input, decode and post-process its time slices, stamp and attach the output.
#include <algorithm>
#include <cstdint>

#include "common/carver.h"
#include "common/saturate.h"
#include "component/log_tag.h"
#include "component/media_buffer.h"
#include "component/parameters.h"
#include "component/soft_zep_dec.h"
#include "zepdec/component.h"

namespace android {
namespace {

constexpr int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr int64_t kBlockSamples = 256;

C2ReadView mapInput(const C2FrameData& input)
{
    if (input.buffers.empty() || !input.buffers.front()) return {};
    const auto& blocks = input.buffers.front()->data().linearBlocks();
    return blocks.empty() ? C2ReadView() : blocks.front().map().get();
}

}  // namespace

void C2SoftZepDec::process(const std::unique_ptr<C2Work>& work,
                           const std::shared_ptr<C2BlockPool>& pool)
{
    C2FrameData& output = work->worklets.front()->output;
    work->workletsProcessed = 1;
    output.configUpdate.clear();
    if (!mStarted) {
        work->result = C2_BAD_STATE;
    } else if (mSignalledError || mSignalledOutputEos) {
        work->result = C2_BAD_VALUE;
    } else {
        const VendorSettings settings = mIntf->vendorSettings();
        applyChangedSettings(mSettings, settings, *mDynamicConfig);
        mSettings = settings;
        work->result = decodeWork(work->input, output, *pool);
    }
}

c2_status_t C2SoftZepDec::decodeWork(const C2FrameData& input, C2FrameData& output,
                                     C2BlockPool& pool)
{
    const C2ReadView view = mapInput(input);
    if (view.capacity() != 0 && view.error() != C2_OK) {
        ZEP_LOGE("read view map failed %d", view.error());
        return C2_CORRUPTED;
    }
    mNumFramesOutput = 0;
    mAnchortimeUs = input.ordinal.timestamp.peekll();
    ZEP_LOGV("in buffer attr. size %zu timestamp %d frameindex %d", view.capacity(),
             static_cast<int>(mAnchortimeUs), static_cast<int>(input.ordinal.frameIndex.peekll()));

    output.buffers.clear();
    const bool endsStream = (input.flags & C2FrameData::FLAG_END_OF_STREAM) != 0;
    if (view.capacity() == 0 && !endsStream) {
        output.ordinal = input.ordinal;
        passFlagsOn(input, output);
        return C2_OK;
    }

    OutputBlock block(pool);
    if (const c2_status_t status = block.reserveTimeSlice(); status != C2_OK) return status;
    // Unknown before the first time slice, so the first output always carries a format update.
    mNumChannels = mConfig->nrChans;
    mSampleRate = mConfig->samplingRate;
    mWork = {};
    InputBuffer bytes(view.data(), view.capacity(), view.capacity());
    c2_status_t status = view.capacity() != 0 ? decodeInput(bytes, block) : C2_OK;
    if (status == C2_OK && endsStream) status = endStream(block);
    if (mSignalledError) return status;

    // When a larger block was not to be had, the work fails but still delivers what was decoded.
    mCurInputTimeStamp = input.ordinal.timestamp.peekll();
    ZEP_LOGV("Release decoderInputBuffer");
    if (block.pcm().range_length() != 0) {
        if (mFormatChanged) publishFormat(output);
        output.buffers.push_back(createLinearBuffer(block.block(), 0, block.pcm().range_length()));
        output.ordinal = input.ordinal;
        output.ordinal.timestamp = outputTimestamp();
    }
    ZEP_LOGV("Release decoderOutputBuffer");
    passFlagsOn(input, output);
    return status;
}

c2_status_t C2SoftZepDec::decodeInput(InputBuffer& input, OutputBlock& output)
{
    ZEP_LOGV("Read into decoderInputBuffer");
    ZEP_LOGV("post read decoderInputBuffer->range_length() = %zu", input.range_length());
    ZEP_LOGV("post read decoderInputBuffer->range_offset() = %zu", input.range_offset());
    ZEP_LOGV("post read decoderInputBuffer->size() = %zu", input.size());

    // The slices that a damaged start held back come out with the first output, so that the time
    // line begins where they do.
    const auto holdsSlices = [this] { return !mHasTimeline && mWork.samples > 0; };
    while (input.range_length() != 0 || holdsSlices()) {
        if (const c2_status_t status = output.reserveTimeSlice(); status != C2_OK) return status;
        if (!decodeStep(input, output)) break;
    }
    return mSignalledError ? C2_CORRUPTED : C2_OK;
}

// Feeds the decoder up to the end of one time slice. False when going on is pointless.
bool C2SoftZepDec::decodeStep(InputBuffer& input, OutputBlock& output)
{
    ZEP_LOGV("-> Main decode loop");
    setMultiChannelPCMOutDownmix();
    ZepdecConfig& config = *mConfig;
    config.inputBuffer = input.begin();
    config.inputBufferLength = zep::saturate<int32_t>(input.range_length());
    config.inputBufferUsedLength = 0;
    config.outputBuffer = reinterpret_cast<int16_t*>(output.pcm().end());

    const int status = zepdec_process(&config, mDecoderHandle);
    const int32_t used = config.inputBufferUsedLength;
    noteLag(status);
    const std::optional<int32_t> bytes = takeTimeSlice(status, output, INT64_MAX);
    if (!bytes) return false;
    mWork.decodedSamples = mWork.samples;

    input.set_range(input.range_offset() + used, input.range_length() - used);
    if (platform::log_enabled(platform::LogLevel::verbose)) logStep(input, output.pcm(), *bytes);

    const bool completedTimeSlice = status == ZEPDEC_OK || status == ZEPDEC_INVALID_BLOCK_COUNT;
    return used != 0 || completedTimeSlice;
}

// The slices that come out before the first one that this work's bytes began were begun by
// earlier works: the one that waited for the next to begin, and those that a damaged start held.
void C2SoftZepDec::noteLag(int status)
{
    if (mWork.lagIsKnown || status != ZEPDEC_OK) return;
    if (mConfig->sliceBegunEarlier == 0) {
        mWork.lagIsKnown = true;
        return;
    }
    mWork.lagSamples += mConfig->frameLengthSamplesPerChannel;
}

// A slice is complete only when the next one begins, so the last one waits for the end. After it,
// the decoder and then the post-processor still hold the stream's last samples, which the decoder
// plays out into slices of silence.
c2_status_t C2SoftZepDec::endStream(OutputBlock& output)
{
    int64_t heldBack = kZepdecComponentDelay;
    for (bool isLastSlice = true; heldBack > 0; isLastSlice = false) {
        if (const c2_status_t status = output.reserveTimeSlice(); status != C2_OK) return status;
        setMultiChannelPCMOutDownmix();
        mConfig->outputBuffer = reinterpret_cast<int16_t*>(output.pcm().end());
        const int status = zepdec_end_stream(mConfig.get(), mDecoderHandle);
        // A last slice without audio still leaves what the slices before it held back.
        const bool goesOn =
            status == ZEPDEC_OK || (isLastSlice && status == ZEPDEC_INVALID_BLOCK_COUNT);
        if (!goesOn) break;
        const bool ringsOut = status == ZEPDEC_OK && mConfig->ringsOut != 0;
        const int64_t samplesBefore = mWork.samples;
        if (!takeTimeSlice(status, output, ringsOut ? heldBack : INT64_MAX)) return C2_CORRUPTED;
        if (ringsOut) {
            heldBack -= mConfig->frameLengthSamplesPerChannel;
        } else {
            // Each slice of the stream but the last was completed by the frame after it.
            mWork.decodedSamples = samplesBefore;
        }
    }
    return C2_OK;
}

// Post-processes what the client has decoded and takes at most `mostSamples` per channel of it
// into the output. Returns the bytes taken, or nothing when the component fails.
std::optional<int32_t> C2SoftZepDec::takeTimeSlice(int status, OutputBlock& output,
                                                   int64_t mostSamples)
{
    ZepdecConfig& config = *mConfig;
    if (status != ZEPDEC_OK) {
        config.frameLengthSamplesPerChannel = 0;
        config.samplingRate = mSampleRate;
        config.nrChans = mNumChannels;
    } else if (!postProcess()) {
        mSignalledError = true;
        // The record now holds a format that nobody has been told of.
        mFormatChanged = true;
        ZEP_LOGE("%s signalling ERROR", "process");
        return std::nullopt;
    }

    const auto frames =
        static_cast<int32_t>(std::min<int64_t>(config.frameLengthSamplesPerChannel, mostSamples));
    const int32_t samples = config.nrChans * frames;
    const int32_t bytes = samples * int32_t{sizeof(int16_t)};
    KorvaMediaBuffer<uint8_t>& pcm = output.pcm();
    pcm.set_range(pcm.range_offset(), pcm.range_length() + bytes);
    mNumFramesOutput += samples;
    mWork.samples += frames;
    return bytes;
}

bool C2SoftZepDec::postProcess()
{
    ZepdecConfig& config = *mConfig;
    ZEP_LOGV("%s mConfig->nrChans after decoder is %d", "process", config.nrChans);
    if (mFirstFrame) {
        mFirstFrame = false;
        setPcmOutChannels();
    }
    ZEP_LOGV("%s mAProcessor in chain", "process");
    const int objectMode = config.qmfOutput != 0 ? korva::AProcessor::kRenderedObjects : 0;
    if (mAProcessor->process(config.nrChans, config.maxOutputChans, config.samplingRate,
                             tqs_align32(config.outputMem), config.outputBuffer,
                             config.frameLengthSamplesPerChannel, objectMode,
                             config.loudnessProfile) != 0) {
        return false;
    }
    config.nrChans = config.maxOutputChans;
    mLastFrameSamples = config.frameLengthSamplesPerChannel;
    noteFormat();
    return true;
}

void C2SoftZepDec::noteFormat()
{
    if (mConfig->samplingRate >= 1 && mConfig->samplingRate != mSampleRate) {
        ZEP_LOGI("Sample rate changed - was %d Hz, is now is %d Hz", mSampleRate,
                 mConfig->samplingRate);
        mSampleRate = mConfig->samplingRate;
        mFormatChanged = true;
    }
    if (mConfig->nrChans != mNumChannels) {
        ZEP_LOGI("Number of output channels changed -    was %d, is now %d", mNumChannels,
                 mConfig->nrChans);
        mNumChannels = mConfig->nrChans;
        mFormatChanged = true;
    }
}

// An output lies before its input by the decoding delay, and the first after a start or a flush
// also by the slice that waited for the next one to begin. Every later one follows the samples
// before it, so that neither a burst of slices nor a stall makes an overlap or a gap, unless the
// input shows that slices were lost: the slices that a work's input completes end no earlier than
// that input begins, less the delay.
c2_cntr64_t C2SoftZepDec::outputTimestamp()
{
    const int32_t rate = std::max(mSampleRate, 1);
    const auto toUs = [rate](int64_t samples) { return samples * kMicrosecondsPerSecond / rate; };
    const int64_t delayUs = toUs(kZepdecComponentDelay);
    const auto clockUs = [this] {
        return mTimelineOriginUs + mTimelineSamples * kMicrosecondsPerSecond / mTimelineRate;
    };
    if (!mHasTimeline || rate != mTimelineRate) {
        const int64_t inputUs = mCurInputTimeStamp - toUs(mWork.lagSamples) - delayUs;
        mTimelineOriginUs = mHasTimeline ? std::max(inputUs, clockUs()) : inputUs;
        mTimelineSamples = 0;
        mTimelineRate = rate;
        mHasTimeline = true;
    }
    // Microseconds apart are rounding; a lost slice is a block at the least.
    const int64_t endUs = mCurInputTimeStamp - delayUs;
    if (endUs - (clockUs() + toUs(mWork.decodedSamples)) >= toUs(kBlockSamples)) {
        mTimelineOriginUs = endUs - toUs(mWork.decodedSamples);
        mTimelineSamples = 0;
    }
    const int64_t wouldBeTime = clockUs();
    mTimelineSamples += mWork.samples;
    ZEP_LOGV("mLastFrameSamples = %ld, mCurInputTimeStamp = %ld, wouldBeTime = %ld",
             mLastFrameSamples, mCurInputTimeStamp, wouldBeTime);
    return std::max<int64_t>(wouldBeTime, 0);
}

void C2SoftZepDec::publishFormat(C2FrameData& output)
{
    mFormatChanged = false;
    C2StreamSampleRateInfo::output sampleRate(0u, mSampleRate);
    C2StreamChannelCountInfo::output channelCount(0u, mNumChannels);
    std::vector<std::unique_ptr<C2SettingResult>> failures;
    if (mIntf->config({&sampleRate, &channelCount}, C2_MAY_BLOCK, &failures) != C2_OK) return;
    output.configUpdate.push_back(C2Param::Copy(sampleRate));
    output.configUpdate.push_back(C2Param::Copy(channelCount));
}

void C2SoftZepDec::passFlagsOn(const C2FrameData& input, C2FrameData& output)
{
    output.flags = input.flags;
    if ((input.flags & C2FrameData::FLAG_END_OF_STREAM) != 0) {
        mSignalledOutputEos = true;
        ZEP_LOGV("signalled EOS");
    }
}

void C2SoftZepDec::logStep(const InputBuffer& input, const KorvaMediaBuffer<uint8_t>& pcm,
                           int32_t bytes) const
{
    const ZepdecConfig& config = *mConfig;
    ZEP_LOGV("mConfig->frameLengthSamplesPerChannel = %d", config.frameLengthSamplesPerChannel);
    ZEP_LOGV("mConfig->sampling rate = %d", config.samplingRate);
    ZEP_LOGV("mConfig->nrChans = %d ", config.nrChans);
    ZEP_LOGV("numOutBytes: %d channels, %d samples/chan -> %d numOutBytes", config.nrChans,
             config.frameLengthSamplesPerChannel, bytes);
    ZEP_LOGV("mConfig->inputBufferUsedLength = %d", config.inputBufferUsedLength);
    ZEP_LOGV("decoderInputBuffer->range_offset() = %zu, decoderInputBuffer->range_length() = %zu",
             input.range_offset(), input.range_length());
    ZEP_LOGV("decoderOutputBuffer->range_offset() = %zu, decoderOutputBuffer->range_length() = %zu",
             pcm.range_offset(), pcm.range_length());
    ZEP_LOGV("Space remaining in output buffer: %zu", pcm.room());
    ZEP_LOGV("after meta data set");
    ZEP_LOGV("mAnchortimeUs = %ld", mAnchortimeUs);
    ZEP_LOGV("mNumFramesOutput = %ld", mNumFramesOutput);
    ZEP_LOGV("<- Main decode loop");
}

}  // namespace android
