// Nuv2Process: life cycle, configuration and processing. Its parameters are in nuv2_params.cpp.
#define ZEP_LOG_TAG logTag()

#include "postproc/wrapper/nuv2_process.h"

#include <log_level.h>

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <new>

#include "common/q31.h"
#include "postproc/base/dimensions.h"
#include "postproc/base/rate_config.h"
#include "postproc/wrapper/param_table.h"

namespace korva {
namespace {

// Runs one library instance from opening to shutdown and pushes audio through it, either as PCM or
// as filterbank slots. Both kinds of call check their buffers, prepare the input, compare the
// channel count that comes back with the output's, and only then render. The channel masks and the
// stored "dom" and "hvm" values together determine the output mode, which is sent to the instance
// when it differs from the last one chosen. A change of sample rate or virtual bass type cannot be
// made in place: the instance is closed and built anew from the members that outlive it. Methods
// that reach the library expect an instance, which the public entry points check for or create
// first.
constexpr uint32_t kQmfMaxChannels = 8;
constexpr uint32_t kCallsPerProgressMessage = 500;
constexpr const char* kMiLogProperty = "vendor.korva.mi.metadata.log";

// To stereo, in Q14, one row per processing channel.
constexpr int32_t kDefaultMonoMatrix[] = {16384, 16384};
// 16384 is a gain of 1.0, so the centre goes to both sides at 11583 / 16384, about 0.707 or -3 dB,
// and the LFE at 0.5.
constexpr int32_t kDefaultSpeakerMatrix[] = {
    16384, 0,      // L
    0,     16384,  // R
    11583, 11583,  // C
    8192,  8192,   // LFE
    16384, 0,      // Ls
    0,     16384,  // Rs
    16384, 0,      // left height
    0,     16384,  // right height
};

// Null for an unsupported rate.
const nuv::RateConfig* findRate(int sampleRate)
{
    // The plain filterbank is looked up even for band input, so both kinds of object accept the
    // same rates.
    return nuv::find_rate_config(sampleRate, NUV_TVOX_FILTERBANK_PLAIN);
}

double fromQ31(int64_t value)
{
    return zep::from_q31(value);
}

}  // namespace

// Only stores the settings; there is no instance until `init` or `open`.
Nuv2Process::Nuv2Process(bool virtualBassEnabled, bool qmfInput, bool fullProcessing,
                         const char* logTag)
    : mVirtualBassEnabled(virtualBassEnabled),
      mQmfInput(qmfInput),
      mFullProcessing(fullProcessing),
      mLogTag(logTag)
{
}

Nuv2Process::~Nuv2Process()
{
    // Needed because the instance is a raw pointer: destroying the members alone would free its
    // memory without shutting it down.
    close();
}

int Nuv2Process::open()
{
    ZEP_LOGI("%s()", __func__);
    if (mInstance != nullptr) close();

    // The same description goes to both size queries and to the initialisation, so the memory
    // matches the instance built in it. The virtual bass type counts only if the feature was
    // enabled at construction.
    const nuv_tvox_init_info info{
        .sample_rate = static_cast<uint64_t>(mSampleRate),
        .filterbank_mode = mQmfInput ? NUV_TVOX_FILTERBANK_LEGACY : NUV_TVOX_FILTERBANK_PLAIN,
        .mi_process_disable = 0,
        .mi_extended_analysis = !mQmfInput,
        .virtual_bass_process_enable =
            mVirtualBassEnabled ? static_cast<uint32_t>(mVirtualBassType) : 0,
        .max_channels = mQmfInput ? kQmfMaxChannels : nuv::kMaxChannels,
        .feature_profile = NUV_TVOX_PROFILE_FULL,
    };
    ZEP_LOGV("%s(): sample rate %lu, mi_process_disable %i, virtual_bass_process_enable %i",
             __func__, info.sample_rate, info.mi_process_disable, info.virtual_bass_process_enable);

    const size_t persistentSize = nuv_tvox_query_memory(&info);
    mPersistentMemory.reset(new (std::nothrow) std::byte[persistentSize]);
    if (!mPersistentMemory) {
        ZEP_LOGE("Fail to allocate persistent memory!");
        return kOutOfMemory;
    }
    mInstance = nuv_tvox_init(&info, mPersistentMemory.get());

    const size_t scratchSize = nuv_tvox_query_scratch(&info);
    mScratchMemory.reset(new (std::nothrow) std::byte[scratchSize]);
    if (!mScratchMemory) {
        ZEP_LOGE("Fail to allocate scratch memory!");
        // Shuts the instance down again, so that `hasInstance` fails instead of processing going
        // ahead with null scratch memory.
        close();
        return kOutOfMemory;
    }
    ZEP_LOGV("nuv_tvox initialized with persistent memory size %zu, scratch memory size %zu",
             persistentSize, scratchSize);
    return kOk;
}

// Leaves the sample rate, the masks, the mix matrices and the custom curve alone, so that the next
// `open` or `init` can build on them. A second call finds nothing left to release.
void Nuv2Process::close()
{
    mVcbfValues.clear();
    mScratchMemory.reset();
    mDownmixConfig.reset();
    // The instance lives in the persistent memory, so it must be shut down before that is freed.
    if (mInstance != nullptr) nuv_tvox_shutdown(mInstance);
    mInstance = nullptr;
    mPersistentMemory.reset();
}

int Nuv2Process::init()
{
    ZEP_LOGI("%s()", __func__);
    if (open() != kOk) return kInvalidOperation;
    ZEP_LOGI("%s() NUV opened", __func__);
    ZEP_LOGI("NUV library version: %s", nuv_tvox_get_version());

    // Makes the comparison in `updateOutputMode` fail, since no mode is -1. Otherwise a new
    // instance would not be told a mode that equals the old one's.
    mProcessingMode = kNoMode;
    updateOutputMode();
    if (!mFullProcessing) {
        // Features start switched off here, and setParam repeats this for each code it applies.
        for (const ParamSpec& spec : paramSpecs()) spec.switchOffIfOptional(mInstance);
        // Must follow `updateOutputMode`, which may have chosen a virtualizer from "dom" values
        // kept from before.
        keepStereoPlain();
    }
    nuv_tvox_regulator_enable_set(mInstance, 1);
    nuv_tvox_regulator_speaker_distortion_enable_set(mInstance, 0);
    return kOk;
}

int Nuv2Process::reset(int virtualBassType)
{
    close();
    // Stored before `init`, because `open` reads it. It is kept even on failure, so later attempts
    // use it too.
    mVirtualBassType = virtualBassType;
    if (init() == kOk) return kOk;
    ZEP_LOGE("%s() Cannot configure NUV with mVirtualBassType = %d", __func__, virtualBassType);
    return kBadValue;
}

int Nuv2Process::configure(int, int sampleRate, audio_format_t, output_channel_mask inMask,
                           output_channel_mask outMask)
{
    ZEP_LOGVV("%s(sampleRate=%d, inChannels=0x%X, outChannels=0x%X)", __func__, sampleRate, inMask,
              outMask);
    if (!hasInstance(__func__)) return kInvalidOperation;

    if (findMask(inMask) == nullptr) {
        ZEP_LOGE("Input channel configuration 0x%X is not supported", inMask);
        return kBadValue;
    }
    const bool inputChanged = inMask != mInChannelMask;
    // An unchanged mask costs nothing, so a repeated call with the same arguments does not touch
    // the instance.
    if (inputChanged) {
        mInChannelMask = inMask;
        updateInputFormat();
        // Reads the mask stored above, as a switch between stereo and multichannel content changes
        // the steering.
        setMave();
    }
    if (findMask(outMask) == nullptr) {
        ZEP_LOGE("Output channel configuration 0x%X is not supported", outMask);
        return kBadValue;
    }
    // The input matters for the output mode as well: with the virtualizer on and "hvm" at 1,
    // stereo output uses the headphone mode for stereo input but the height variant for 5.1 input.
    if (inputChanged || outMask != mOutChannelMask) {
        mOutChannelMask = outMask;
        updateOutputMode();
    }
    // The rate comes last, so that the instance it may create starts out with the masks stored
    // above.
    return sampleRate == mSampleRate ? kOk : changeSampleRate(sampleRate);
}

int Nuv2Process::changeSampleRate(int sampleRate)
{
    // Checked before anything is closed, so an unsupported rate leaves the running instance as it
    // was.
    if (findRate(sampleRate) == nullptr) {
        ZEP_LOGE("%s: Unsupported sample rate %i", "configure", sampleRate);
        return kBadValue;
    }
    close();
    mSampleRate = sampleRate;
    const int result = init();
    // Tells the caller of a new instance, because `init` does not replay the cached parameters
    // into it.
    if (result == kOk) return kReinitialised;
    ZEP_LOGE("%s: Cannot configure NUV with sample rate %d (error %d)", "configure", sampleRate,
             result);
    return kBadValue;
}

void Nuv2Process::updateInputFormat()
{
    // The lookup is not tested, since `configure` stores only masks that it has found in the
    // table. The layout reaches the library with the next prepare call.
    mInputFormat = findMask(mInChannelMask)->layout;
    ZEP_LOGD("NUV input format is 0x%X with input channel mask 0x%X", mInputFormat, mInChannelMask);
}

// A matrix is handed over only together with a new mode.
void Nuv2Process::updateOutputMode()
{
    const Rendering rendering = chooseRendering();
    if (static_cast<int>(rendering.mode) == mProcessingMode) return;
    mProcessingMode = static_cast<int>(rendering.mode);
    nuv_tvox_output_mode_set(mInstance, rendering.mode, channelCount(mOutChannelMask),
                             rendering.matrix);
    ZEP_LOGD("NUV output mode set to %d with output channel mask 0x%X and %s mix matrix.",
             mProcessingMode, mOutChannelMask, rendering.matrix != nullptr ? "custom" : "null");
}

Nuv2Process::Rendering Nuv2Process::chooseRendering() const
{
    // With more than two output channels, "dom" and "hvm" have no say and the table's mode is
    // used.
    if (mOutChannelMask != kMaskStereo) return {findMask(mOutChannelMask)->mode};

    const bool stereoInput = mInChannelMask == kMaskStereo;
    // Switches of {1, 1, x} take this branch, whatever the third value is.
    if (mOutputModeOverride != 0 && mVirtualizerOutput == 1) {
        const bool flat = stereoInput && mHeadphoneVirtualizerMode == kBasicVirtualizer;
        return {flat ? NUV_TVOX_MODE_HEADPHONE : NUV_TVOX_MODE_HEADPHONE_HEIGHT};
    }
    // Switches of {1, 0, 1} come here. The first value is what tells them from the defaults {0, 0,
    // 1}, which end up as plain stereo.
    if (mOutputModeOverride != 0 && mVirtualizerOutput == 0 && mMatrixOutput == 1) {
        return withMixMatrix(stereoInput ? NUV_TVOX_MODE_VIRTUAL_5_1 : NUV_TVOX_MODE_VIRTUAL_5_1_2,
                             kDefaultSpeakerMatrix);
    }
    // Needs both outputs off, and does not ask for the override. For band input the same switches
    // give plain stereo.
    if (!mQmfInput && mVirtualizerOutput == 0 && mMatrixOutput == 0) {
        return withMixMatrix(NUV_TVOX_MODE_MONO, kDefaultMonoMatrix);
    }
    return {NUV_TVOX_MODE_STEREO};
}

Nuv2Process::Rendering Nuv2Process::withMixMatrix(nuv_tvox_output_mode mode,
                                                  const int32_t* fallback) const
{
    const MixMatrix* matrix = getMixMatrix(mode);
    // One gain for each pair of processing and output channel. Only stereo output gets here, so a
    // mode with six processing channels needs 6 * 2 = 12.
    const size_t gains = nuv_tvox_get_process_channels(mode) * channelCount(mOutChannelMask);
    // A longer matrix is accepted as it is. The result points into the registered matrix, so it
    // holds only until the next "dom" clears the map.
    if (matrix != nullptr && matrix->size() >= gains) return {mode, matrix->data()};
    ZEP_LOGW("%s: no mix matrix for output mode %d, use the default one", "updateOutputMode", mode);
    return {mode, fallback};
}

const Nuv2Process::MixMatrix* Nuv2Process::getMixMatrix(int mode) const
{
    // Uses find, because the subscript operator would add an empty matrix for an unknown mode.
    const auto entry = mMixMatrices.find(mode);
    return entry != mMixMatrices.end() ? &entry->second : nullptr;
}

// Limited processing overrules "dom" in the instance, but leaves `mProcessingMode` as chosen.
void Nuv2Process::keepStereoPlain()
{
    // Any other output mask already gets its table mode, which involves no virtualizer.
    if (mOutChannelMask == kMaskStereo) {
        nuv_tvox_output_mode_set(mInstance, NUV_TVOX_MODE_STEREO, 0, nullptr);
    }
}

// The adaptive virtualizer is for stereo content only.
void Nuv2Process::setMave()
{
    constexpr int kCode = nuvParamCode("mave");
    // The wanted value stays in `mMave`: a wish of 1 becomes 0 for the six channels of 5.1 and is
    // 1 again once the input returns to stereo.
    const int value = channelCount(mInChannelMask) > 2 ? 0 : mMave;
    nuv_tvox_mi2adaptive_virtualizer_steering_enable_set(mInstance, value);
    ZEP_LOGD("%s(%s)", __func__, nuvParamNameValue(kCode, &value, 1).c_str());
    mParamCache.set(kCode, &value, 1);
}

int Nuv2Process::process(BufferProvider* in, BufferProvider* out)
{
    ZEP_LOGVV("%s() start", __func__);
    // Logs the first call, then the 501st, and so on. Failed calls count too.
    if (mProcessCount % kCallsPerProgressMessage == 0) {
        ZEP_LOGD("%s() called [%u] times with input channel mask 0x%X (ProcessingMode=%d)",
                 __func__, mProcessCount, mInChannelMask, mProcessingMode);
    }
    ++mProcessCount;

    // There is always an entry, because `mSampleRate` starts at a supported rate and
    // `changeSampleRate` looks up a new one before storing it.
    const uint32_t blockFrames = findRate(mSampleRate)->frame_length;
    if (!hasInstance(__func__) || !holdsWholeBlocks(__func__, in->frames(), blockFrames) ||
        !canTakeOutput(__func__, *out, in->frames())) {
        return kInvalidOperation;
    }
    if (mUseCustomDrc) ZEP_LOGVV("%s() use custom DRC profile", __func__);

    const tqs_buffer input = in->libraryBuffer();
    // The library is told the length in blocks: 1024 frames at 48 kHz are 1024 / 256 = 4.
    const uint32_t channels = nuv_tvox_prepare(
        mInstance, in->frames() / blockFrames, &input, mInputFormat, nullptr, mDownmixConfig.get(),
        mUseCustomDrc ? &mCustomDrcProfile : nullptr, nullptr);
    const uint32_t expected = out->buffer().channel_count;
    // Comes before rendering, so that a mismatch leaves the output untouched. Zero has its own
    // test because it would otherwise match an output without channels.
    if (channels == 0 || channels != expected) {
        ZEP_LOGE("%s nuv_tvox_prepare failed! nChannels %i, expected %i", __func__, channels,
                 expected);
        return kInvalidOperation;
    }
    render(__func__, *out);
    ZEP_LOGVV("%s() end", __func__);
    return kOk;
}

int Nuv2Process::processQmf(clvec_buffer* in, BufferProvider* out, int drcIndex)
{
    ZEP_LOGVV("%s() start", __func__);
    if (mProcessCount % kCallsPerProgressMessage == 0) {
        ZEP_LOGD("%s() called [%u] times", __func__, mProcessCount);
    }
    ++mProcessCount;

    // The input is measured in slots, so the block rule is applied to the output. 32 slots need 32
    // * 64 = 2048 frames, which is eight blocks of 256. The product is formed in 64 bits so that a
    // large slot count cannot wrap to a small one.
    if (!hasInstance(__func__) ||
        !holdsWholeBlocks(__func__, out->frames(), nuv::kBaseBlockFrames) ||
        !canTakeOutput(__func__, *out, uint64_t{in->slot_count} * nuv::kBaseQmfBands)) {
        return kInvalidOperation;
    }
    // A negative index such as -1 turns into a huge unsigned number in this test and so means no
    // preset.
    const bool usePreset = isDrcPreset(drcIndex);
    if (usePreset) ZEP_LOGVV("%s() use custom DRC profile", __func__);

    const uint32_t channels =
        nuv_tvox_prepare_cqmf(mInstance, in, mInputFormat, nullptr, mDownmixConfig.get(),
                              usePreset ? &kDrcPresets[drcIndex] : nullptr, nullptr);
    const uint32_t expected = out->buffer().channel_count;
    if (channels == 0 || channels != expected) {
        ZEP_LOGE("%s nuv_tvox_prepare_cqmf failed! nChannels %i, expected %i", __func__, channels,
                 expected);
        return kBadValue;
    }
    render(__func__, *out);
    return kOk;
}

// The helpers take the caller's name because __func__ in them would log their own.
bool Nuv2Process::hasInstance(const char* caller) const
{
    if (mInstance == nullptr) ZEP_LOGE("%s() NUV is not open", caller);
    return mInstance != nullptr;
}

bool Nuv2Process::holdsWholeBlocks(const char* caller, uint32_t frames, uint32_t blockFrames) const
{
    // Zero needs its own test, as 0 % 256 is 0 as well. 768 frames pass with blocks of 256, 700 do
    // not.
    if (frames != 0 && frames % blockFrames == 0) return true;
    ZEP_LOGE("%s() Number of samples %d is not multiple of %d", caller, frames, blockFrames);
    return false;
}

bool Nuv2Process::canTakeOutput(const char* caller, const BufferProvider& out,
                                uint64_t frames) const
{
    // More room than needed is fine. The channel count is not compared here, since it is known
    // only after the prepare call.
    if (out.buffer().data_type != kDataUnsupported && out.frames() >= frames) return true;
    ZEP_LOGE("%s() Output of %u samples of data type %u cannot take %" PRIu64 " samples", caller,
             out.frames(), out.buffer().data_type, frames);
    return false;
}

// Completes a prepare call that has just succeeded on the same instance; both processing methods
// end here.
void Nuv2Process::render(const char* caller, const BufferProvider& out)
{
    const tqs_buffer output = out.libraryBuffer();
    mMiMetadata = nuv_tvox_process(mInstance, &output, mScratchMemory.get());
    dumpMIMetadata(caller);
}

void Nuv2Process::dumpMIMetadata(const char* caller) const
{
    char setting[PROPERTY_VALUE_MAX];
    // Read at every rendered call, so logging can be turned on and off while audio runs.
    property_get(kMiLogProperty, setting, "0");
    // An unset property or text that is not a number counts as 0 and logs nothing.
    if (std::strtol(setting, nullptr, 10) == 0) return;
    ZEP_LOGD(
        "%s(): MI Metadata - volume_leveler_weight = %f, intelligent_equalizer_weight = %f,"
        "               dialog_enhancer_speech_confidence = %f,"
        " surround_compressor_music_confidence = %f,"
        "               adaptive_virtualizer_amount = %f",
        caller, fromQ31(mMiMetadata.volume_leveler_weight),
        fromQ31(mMiMetadata.intelligent_equalizer_weight),
        fromQ31(mMiMetadata.dialog_enhancer_speech_confidence),
        fromQ31(mMiMetadata.surround_compressor_music_confidence),
        fromQ31(mMiMetadata.adaptive_virtualizer_amount));
}

}  // namespace korva
