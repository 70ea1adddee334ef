// Nuv2Process: setting and reading parameters by code.
#define ZEP_LOG_TAG logTag()

#include <log_level.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "postproc/wrapper/nuv2_process.h"
#include "postproc/wrapper/param_table.h"

namespace korva {
namespace {

// Turns a parameter code and its integer list into library calls and wrapper state, and answers
// the codes that can be read back. Setting follows one path: the arguments, the instance, the
// table entry and the list's shape are checked, then the table's own call runs, then the wrapper
// stores the values that it interprets itself. What is stored here takes effect later, when the
// processing calls pass the downmix configuration and the custom curve along, or at once through a
// new choice of output mode. The cache is written after all of these have succeeded, so a rejected
// list does not reach it.
constexpr int kOutputModeCode = nuvParamCode("dom");
constexpr size_t kOutputModeSwitches = 3;  // ahead of the matrices in "dom"
constexpr size_t kMatrixHeader = 2;        // the mode and the length

constexpr int kVisualiserValues = 1 + 3 * NUV_TVOX_MAX_BANDS;

// A record made of nothing but the values of a list.
template <class Record>
Record toRecord(ParamValues values)
{
    // Copies sizeof record bytes without looking at the list's length, so the caller must have
    // made sure that the list is at least that long.
    Record record;
    std::memcpy(&record, values.data(), sizeof record);
    return record;
}

}  // namespace

int Nuv2Process::setLevelerOutTarget(int target)
{
    if (mInstance == nullptr) return kInvalidOperation;
    nuv_tvox_volume_leveler_out_target_set(mInstance, target);
    return kOk;
}

int Nuv2Process::setParam(int code, const int* values, int count)
{
    ZEP_LOGVV("%s(%s)", __func__, nuvParamNameValue(code, values, count).c_str());
    if (values == nullptr || count < 1) {
        ZEP_LOGE("%s: Invalid input argument!", __func__);
        return kBadValue;
    }
    if (!hasInstance(__func__)) return kInvalidOperation;
    const ParamSpec* spec = findParamSpec(code);
    if (spec == nullptr) {
        ZEP_LOGV("parameter %s is not supported by NUV2", nuvParamName(code).c_str());
        return kUnknownParameter;
    }
    const ParamValues list(values, count);
    // Everything after this check may index the list without testing its length again.
    if (!spec->shape.fits(list)) {
        ZEP_LOGE("%s", lengthComplaint(code, list, spec->shape.complaint).c_str());
        return kBadValue;
    }

    // Some entries have no library call, because their values concern the wrapper alone.
    if (spec->apply != nullptr) spec->apply(mInstance, list);
    if (const int result = setWrapperParam(code, list); result != kOk) return result;
    if (code == kComplexEqualizerTuningCode) {
        dumpExtraLongParam(code, values, count);
    } else {
        ZEP_LOGD("%s(%s)", __func__, paramList(code, list).c_str());
    }
    mParamCache.set(code, values, count);

    if (!mFullProcessing) {
        // This must follow the call above, which may just have switched the feature on. The cache
        // still holds the values as the caller gave them.
        spec->switchOffIfOptional(mInstance);
        // Storing "dom" can select a virtualizer or matrix mode in the instance, which limited
        // processing has to undo again.
        if (code == kOutputModeCode) keepStereoPlain();
    }
    return kOk;
}

// The codes whose values the wrapper keeps itself.
int Nuv2Process::setWrapperParam(int code, ParamValues values)
{
    switch (code) {
        case nuvParamCode("dmc"): return setDownmixConfig(values);
        case nuvParamCode("drcm"): setCustomDrc(values); break;
        case kOutputModeCode: setOutputModeOverride(values); break;
        case nuvParamCode("hvm"):
            // An empty list cannot get here, since setParam refuses a count below one.
            mHeadphoneVirtualizerMode = values[0];
            updateOutputMode();
            break;
        case nuvParamCode("mave"):
            mMave = values[0];
            setMave();
            break;
        case nuvParamCode("vcbf"): mVcbfValues.assign(values.begin(), values.end()); break;
        default: break;
    }
    return kOk;
}

int Nuv2Process::setDownmixConfig(ParamValues values)
{
    // Allocated by the first "dmc" and reused by later ones. Until then the pointer is null, and
    // so it is again after `close`, so a new instance runs without a downmix configuration until
    // the next "dmc".
    if (!mDownmixConfig) mDownmixConfig.reset(new (std::nothrow) nuv_tvox_downmix_config);
    if (!mDownmixConfig) {
        ZEP_LOGE("Memory allocation for downmix configuration failure!");
        return kBadValue;
    }
    *mDownmixConfig = toRecord<nuv_tvox_downmix_config>(values);
    return kOk;
}

// A list of any other length withdraws the curve.
void Nuv2Process::setCustomDrc(ParamValues values)
{
    // The old profile stays in the member when the curve is withdrawn; this flag alone decides
    // whether `process` hands it over. `processQmf` does not look at it and goes by its preset
    // index.
    mUseCustomDrc = values.size_bytes() == sizeof mCustomDrcProfile;
    if (mUseCustomDrc) {
        ZEP_LOGD("Get valid custom DRC meta data");
        mCustomDrcProfile = toRecord<nuv_tvox_drc_profile>(values);
    } else {
        ZEP_LOGD("No custom DRC meta data");
    }
}

void Nuv2Process::setOutputModeOverride(ParamValues values)
{
    mOutputModeOverride = values[0];
    // A short list leaves the switches it does not mention as they were.
    if (values.size() > 1) mVirtualizerOutput = values[1];
    if (values.size() > 2) mMatrixOutput = values[2];
    // The minimum keeps the offset inside the list: two values give subspan(2), which is empty,
    // and any matrices registered earlier are then dropped.
    const ParamValues matrices = values.subspan(std::min(values.size(), kOutputModeSwitches));
    parseMixMatrix(static_cast<int>(matrices.size()), matrices.data());
    // Comes last because the choice reads all three switches and the matrices.
    updateOutputMode();
}

// Each matrix is its output mode, its length and that many gains.
void Nuv2Process::parseMixMatrix(int count, const int* values)
{
    mMixMatrices.clear();
    if (count < 1) {
        ZEP_LOGD("There's no mix matrix");
        return;
    }
    ParamValues rest(values, count);
    do {
        // The size is tested first, so that rest[1] exists and the subtraction cannot wrap; the
        // sign is tested before the cast, which would turn -1 into a huge length. Matrices read
        // before a bad one stay registered.
        if (rest.size() <= kMatrixHeader || rest[1] < 0 ||
            static_cast<size_t>(rest[1]) > rest.size() - kMatrixHeader) {
            ZEP_LOGE("Mix matrix is not correct");
            return;
        }
        const int mode = rest[0];
        const ParamValues gains = rest.subspan(kMatrixHeader, rest[1]);
        ZEP_LOGD("Got NUV mix matrix (length=%d) for processing mode %d", rest[1], mode);
        // A mode that occurs twice keeps its last matrix. A length of 0 stores an empty one, which
        // `withMixMatrix` then finds too short.
        mMixMatrices[mode].assign(gains.begin(), gains.end());
        // With seven values and a length of 4, this skips 2 + 4 and leaves one, which is too few
        // for another header, so the loop ends without an error.
        rest = rest.subspan(kMatrixHeader + gains.size());
    } while (rest.size() > kMatrixHeader);
}

int Nuv2Process::getParam(int code, int* values, int* count)
{
    if (values == nullptr || count == nullptr || *count < 0) {
        ZEP_LOGE("%s: Invalid input argument!", __func__);
        return kBadValue;
    }
    const int result = readParam(code, values, *count);
    ZEP_LOGD("%s(%s)", __func__, nuvParamNameValue(code, values, *count).c_str());
    return result;
}

int Nuv2Process::readParam(int code, int* values, int count)
{
    const ParamValues room(values, count);
    switch (code) {
        case nuvParamCode("ver"): {
            const std::string text = std::string("NUV2v") + nuv_tvox_get_version();
            // Equality is refused too, since the terminating zero needs a byte: five values are 20
            // bytes and take at most 19 characters.
            if (text.size() >= room.size_bytes()) break;
            std::memcpy(values, text.c_str(), text.size() + 1);
            ZEP_LOGVV("%s(%s)=%s", "getParam", "ver", text.c_str());
            return kOk;
        }
        case nuvParamCode("vnbs"): {
            if (count != kVisualiserValues) break;
            if (!hasInstance("getParam")) return kInvalidOperation;
            auto* const bandCount = reinterpret_cast<uint32_t*>(values);
            // With 20 bands the count is at index 0, the centres start at 1, the gains at 21 and
            // the levels at 41.
            int* const gains = values + 1 + NUV_TVOX_MAX_BANDS;
            nuv_tvox_vis_bands_get(mInstance, bandCount, bandCount + 1, gains,
                                   gains + NUV_TVOX_MAX_BANDS);
            return kOk;
        }
        default:
            ZEP_LOGE("parameter %s is NOT retrievable!", nuvParamName(code).c_str());
            return kBadValue;
    }
    // Reached by the breaks above, for a known code whose buffer has the wrong size.
    ZEP_LOGE("%s", lengthComplaint(code, room, Complaint::plain).c_str());
    return kBadValue;
}

}  // namespace korva
