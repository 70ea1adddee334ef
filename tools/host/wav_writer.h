// Writes 16-bit PCM as a WAV file. Failures are thrown as std::runtime_error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "tools/host/client/codec.h"

namespace host {

// A regular file is written under a temporary name and takes its own only in `finish`, so that a
// failed run leaves an existing file alone. On a pipe or "-" the header says "length unknown".
class WavWriter {
public:
    explicit WavWriter(const std::string& name);
    WavWriter(const WavWriter&) = delete;
    ~WavWriter();

    // The first call fixes the format.
    void write(AudioFormat format, std::span<const int16_t> pcm);
    void finish();

    AudioFormat format() const { return mFormat; }
    double seconds() const;

private:
    void writeHeader(uint32_t dataBytes);
    void put(const void* data, size_t size);
    void check(bool succeeded) const;

    std::string mName;
    std::filesystem::path mTarget;
    std::filesystem::path mTemporary;  // empty when writing straight to the target
    std::FILE* mFile = nullptr;
    AudioFormat mFormat;
    uint64_t mDataBytes = 0;
};

}  // namespace host
