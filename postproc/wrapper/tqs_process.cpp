#include "postproc/wrapper/tqs_process.h"

#include <log_level.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "postproc/wrapper/param_table.h"
#include "postproc/wrapper/param_text.h"

namespace korva {
namespace {

constexpr const char* kLogTag = "AProcessor";
constexpr const char* kOperation = "dumpParams";

constexpr const char* kDumpProperty = "vendor.korva.nuv.param.tee";
constexpr int kDumpToFile = 1 << 0;
constexpr int kDumpToLog = 1 << 1;

constexpr size_t kValuesPerLogLine = 80;

}  // namespace

int ITqsProcess::dumpParams(const char* path)
{
    ZEP_LOGV("%s()", kOperation);
    const int targets = property_get_int32(kDumpProperty, 0);
    if (mParamCache.size() == 0) return kOk;
    if (targets & kDumpToLog) logParams(path);
    return targets & kDumpToFile ? writeParams(path) : kOk;
}

void ITqsProcess::logParams(const char* path) const
{
    const char* owner = std::strstr(path, kDecoderParamsFile) ? "ZEPDecoder_AProcessor" : "Effect";
    for (const NuvParamCache::Entry& entry : mParamCache) {
        const NuvParamCache::Values& values = entry.cache.values;
        if (entry.code == kComplexEqualizerTuningCode) {
            dumpExtraLongParam(entry.code, values.data(), values.count());
        } else {
            ZEP_LOGD("%s %s(%s)", owner, kOperation, paramList(entry.code, values.span()).c_str());
        }
    }
}

int ITqsProcess::writeParams(const char* path) const
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        ZEP_LOGE("%s() Error opening file %s. Have you done 'adb remount'?", kOperation, path);
        return kBadValue;
    }
    // Unbuffered, so that a full disk shows at the line that meets it.
    std::setvbuf(file, nullptr, _IONBF, 0);
    for (const NuvParamCache::Entry& entry : mParamCache) {
        const std::string name = nuvParamName(entry.code);
        const std::string line = name + "=" + joinValues(entry.cache.values.span(), ",") + "\n";
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
            ZEP_LOGW("%s() Error on dumping NUV parameter %s?", kOperation, name.c_str());
        }
    }
    std::fclose(file);
    return kOk;
}

void ITqsProcess::dumpExtraLongParam(int code, const int* values, int count)
{
    if (!platform::log_enabled(platform::LogLevel::debug)) return;
    const ParamValues all(values, count);
    for (size_t start = 0; start < all.size(); start += kValuesPerLogLine) {
        const size_t length = std::min(kValuesPerLogLine, all.size() - start);
        const bool isLast = start + length == all.size();
        const std::string line =
            joinValues(all.subspan(start, length), ", ") + (isLast ? ",])" : ",");
        if (start == 0) {
            ZEP_LOGD("Effect dumpParams(%s", (paramListHead(code, all) + line).c_str());
        } else {
            ZEP_LOGD("  ceqt continue:     %s", line.c_str());
        }
    }
}

}  // namespace korva
