// Does the media extractor's job: cuts a byte stream where each time slice begins.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

namespace host {

struct TimeSlice {
    std::span<const uint8_t> bytes;  // valid until the next read
    int64_t timestampUs;
};

// Every byte of the file is handed on, junk too: what to make of it is the decoder's business.
class TimeSliceReader {
public:
    TimeSliceReader(std::FILE* file, size_t maxSliceBytes)
        : mFile(file), mMaxSliceBytes(maxSliceBytes)
    {
    }

    // Nothing at the end of the file. Throws std::system_error when reading fails.
    std::optional<TimeSlice> next();
    // The time of the slices read so far.
    int64_t elapsedUs() const { return std::llround(mTimeUs); }

private:
    void refill();

    std::FILE* mFile;
    size_t mMaxSliceBytes;
    std::vector<uint8_t> mBuffer;
    size_t mTaken = 0;
    double mTimeUs = 0;
};

}  // namespace host
