// Writes 16-bit PCM as a WAV file. Failures are thrown as std::runtime_error.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/host/client/codec.h"
#include "tools/support/output_file.h"

namespace host {

// The component's layouts by their channel count: "stereo", "5.1" or "5.1.2".
std::string layoutName(uint32_t channelCount);

// The file is there only after `finish` (see tools::OutputFile). On a pipe or "-" the header says
// "length unknown".
class WavWriter {
public:
    explicit WavWriter(const std::string& name) : mFile(name) {}

    // The first call fixes the format.
    void write(AudioFormat format, std::span<const int16_t> pcm);
    void finish();

    AudioFormat format() const { return mFormat; }
    double seconds() const;

private:
    void writeHeader(uint32_t dataBytes);
    void put(const void* data, size_t size) { mFile.write(data, size); }

    tools::OutputFile mFile;
    AudioFormat mFormat;
    uint64_t mDataBytes = 0;
};

}  // namespace host
