// Descriptors of interleaved PCM, in the form that the wrapper and the debug dump take.
#pragma once

#include <system/audio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "postproc/wrapper/channel_mask.h"
#include "zepdec/dsp/types.h"

namespace korva {

// A descriptor's data types. Its 32-bit integers are four bytes wide, unlike the library's samples
// of the same number; `libraryBuffer` translates.
inline constexpr int kDataUnsupported = 0;
inline constexpr int kDataInt16 = 4;
inline constexpr int kDataInt32 = 6;
inline constexpr int kDataFloat = 7;

// Describes samples that it does not own.
class BufferProvider {
public:
    BufferProvider();
    BufferProvider(const BufferProvider&) = delete;
    BufferProvider& operator=(const BufferProvider&) = delete;
    virtual ~BufferProvider();

    // A change leaves the channel pointers null; only then is anything allocated.
    void setConfig(int type, unsigned channels);
    void configure(audio_format_t format, output_channel_mask mask);
    void setBuffer(void* data);

    const tqs_buffer& buffer() const { return mBuffer; }
    // The same samples as the post-processing library must be told of them.
    tqs_buffer libraryBuffer() const;
    // The first sample of the first channel, or null.
    void* data() const { return mChannels.empty() ? nullptr : mChannels.front(); }
    uint32_t frames() const { return mFrames; }
    uint32_t frameBytes() const { return mFrameBytes; }
    uint32_t bytesPerSample() const { return mBytesPerSample; }

protected:
    void setStride(unsigned stride);

    uint32_t mFrames = 0;

private:
    tqs_buffer mBuffer{};
    std::vector<void*> mChannels;
    uint32_t mFrameBytes = 0;
    uint32_t mBytesPerSample = 0;
};

// For a buffer of the platform's effect interface.
class AudioBufferProvider : public BufferProvider {
public:
    void set(audio_buffer_s* buffer);
};

// For a decoder's output block, whose frames may be wider than the channels in use.
class OmcAudioBufferProvider : public BufferProvider {
public:
    void configure(audio_format_t format, unsigned channels, unsigned stride);
    void set(void* data, int frames);
};

class Ac4DecAudioBufferProvider : public OmcAudioBufferProvider {};

// Owns its samples; `frames()` is its capacity. Growing loses the contents.
class TqsBufferProvider : public BufferProvider {
public:
    TqsBufferProvider();
    ~TqsBufferProvider() override;

    // In both, fewer than one frame leaves the capacity as it is.
    void configure(int frames, audio_format_t format, output_channel_mask mask);
    void updateCapacity(int frames);

private:
    // Returns whether the storage is new.
    bool reserve(int frames);

    std::vector<std::byte> mStorage;
};

// Reads a provider's frames from the start.
class BufferSource {
public:
    explicit BufferSource(const BufferProvider& provider);

    // Zeroes the provider's samples and starts over.
    void fillWithSilence();
    int framesLeft() const { return mFramesLeft; }

private:
    friend class BufferSink;

    void rewind();

    const BufferProvider& mProvider;
    std::byte* mData = nullptr;
    int mFramesLeft = 0;
};

// Fills a provider's frames from the start.
class BufferSink {
public:
    explicit BufferSink(const BufferProvider& provider);

    // Takes up to `frames` from a source of the same format. Returns how many it took.
    int consume(BufferSource& source, int frames);
    int framesWritten() const { return mFramesWritten; }

private:
    const BufferProvider& mProvider;
    std::byte* mData;
    int mFramesWritten = 0;
};

}  // namespace korva
