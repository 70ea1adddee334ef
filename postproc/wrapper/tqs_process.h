// The interface through which the component drives a post-processor.
#pragma once

#include <deccfg/nuv_param_cache.h>
#include <system/audio.h>

#include "postproc/wrapper/buffer_provider.h"
#include "postproc/wrapper/status.h"

namespace korva {

// The file, in the dump folder, to which the decoder's driver dumps its parameters.
inline constexpr const char* kDecoderParamsFile = "aprocessor_params.txt";

// Every result is one of postproc/wrapper/status.h. One caller at a time.
class ITqsProcess {
public:
    virtual ~ITqsProcess() = default;

    virtual int init() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual int configure(int bufferFrames, int sampleRate, audio_format_t format,
                          output_channel_mask inMask, output_channel_mask outMask) = 0;
    virtual int getParam(int code, int* values, int* count) = 0;
    virtual int setParam(int code, const int* values, int count) = 0;
    virtual int process(BufferProvider* in, BufferProvider* out) = 0;
    virtual int deviceChanged() { return kOk; }
    virtual int reset(int /*variant*/) { return kOk; }

    // Lists every parameter that was set, as the property "vendor.korva.nuv.param.tee" asks: bit 0
    // to the file at `path`, bit 1 to the log. kBadValue when the file cannot be opened.
    virtual int dumpParams(const char* path);

protected:
    // Logs a list that is too long for one line.
    static void dumpExtraLongParam(int code, const int* values, int count);

    NuvParamCache mParamCache;

private:
    void logParams(const char* path) const;
    int writeParams(const char* path) const;
};

}  // namespace korva
