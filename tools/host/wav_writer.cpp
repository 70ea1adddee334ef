#include "tools/host/wav_writer.h"

#include <stdexcept>

namespace host {
namespace {

constexpr uint32_t kUnknownLength = UINT32_MAX;

// One or two channels need no speaker mask, and are read by more programs without it.
bool isExtensible(AudioFormat format)
{
    return format.channelCount > 2;
}

// The bytes of the header after its first length field.
uint32_t riffOverhead(AudioFormat format)
{
    return isExtensible(format) ? 60 : 36;
}

// The component's eight channels are 5.1.2. WAV knows no top sides; top front is the nearest.
uint32_t speakerMask(uint32_t channelCount)
{
    constexpr uint32_t k5_1 = 0x3F, kTopFrontPair = 0x5000;
    return channelCount == 6 ? k5_1 : k5_1 | kTopFrontPair;
}

std::string describe(AudioFormat format)
{
    return std::to_string(format.channelCount) + " channels at " +
           std::to_string(format.sampleRate) + " Hz";
}

}  // namespace

std::string layoutName(uint32_t channelCount)
{
    switch (channelCount) {
        case 2: return "stereo";
        case 6: return "5.1";
        case 8: return "5.1.2";
        default: return std::to_string(channelCount) + " channels";
    }
}

void WavWriter::write(AudioFormat format, std::span<const int16_t> pcm)
{
    if (mDataBytes == 0) {
        mFormat = format;
        writeHeader(kUnknownLength);
    } else if (format != mFormat) {
        throw std::runtime_error("after " + std::to_string(seconds()) +
                                 " s the stream changes from " + describe(mFormat) + " to " +
                                 describe(format) + "; one WAV file cannot hold both");
    }
    mDataBytes += pcm.size_bytes();
    if (mFile.isRewindable() && mDataBytes + riffOverhead(mFormat) >= kUnknownLength) {
        throw std::runtime_error(
            "the output exceeds the 4 GiB of a WAV file; write it to - instead");
    }
    put(pcm.data(), pcm.size_bytes());
}

void WavWriter::finish()
{
    if (mFile.isRewindable()) {
        mFile.rewind();
        writeHeader(static_cast<uint32_t>(mDataBytes));
    }
    mFile.commit();
}

double WavWriter::seconds() const
{
    if (mDataBytes == 0) return 0;
    return static_cast<double>(mDataBytes) / sizeof(int16_t) / mFormat.channelCount /
           mFormat.sampleRate;
}

// WAVE_FORMAT_PCM, or WAVE_FORMAT_EXTENSIBLE with a speaker mask; both targets are little-endian,
// as the format is.
void WavWriter::writeHeader(uint32_t dataBytes)
{
    const auto put16 = [this](uint32_t value) { put(&value, 2); };
    const auto put32 = [this](uint32_t value) { put(&value, 4); };
    const uint32_t frameBytes = mFormat.channelCount * uint32_t{sizeof(int16_t)};
    const bool extensible = isExtensible(mFormat);

    put("RIFF", 4);
    put32(dataBytes == kUnknownLength ? kUnknownLength : dataBytes + riffOverhead(mFormat));
    put("WAVEfmt ", 8);
    put32(extensible ? 40 : 16);  // length of this chunk
    put16(extensible ? 0xFFFE : 1);
    put16(mFormat.channelCount);
    put32(mFormat.sampleRate);
    put32(mFormat.sampleRate * frameBytes);
    put16(frameBytes);
    put16(16);  // bits per sample
    if (extensible) {
        put16(22);  // length of the extension
        put16(16);  // valid bits
        put32(speakerMask(mFormat.channelCount));
        put("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);  // integer PCM
    }
    put("data", 4);
    put32(dataBytes);
}

}  // namespace host
