/*
 * Describes interleaved PCM as one pointer per channel plus a stride, and copies frames between
 * such buffers. The base class keeps format, stride and pointers together; two of its providers
 * point at memory of the caller, and the third owns its storage. Configuration has to come before
 * the data, because channel offsets and frame sizes depend on the sample size. A source and a sink
 * then walk through the buffers, each with a position of its own.
 */
#include "postproc/wrapper/buffer_provider.h"

#include <log_level.h>

#include <algorithm>

namespace korva {
namespace {

constexpr const char* kLogTag = "TqsTqsBufferProvider";

int dataTypeOf(audio_format_t format)
{
    switch (format) {
        case AUDIO_FORMAT_PCM_16_BIT: return kDataInt16;
        // Both formats take 32 bits per sample, which is all that the copying and the offsets
        // depend on.
        case AUDIO_FORMAT_PCM_32_BIT:
        case AUDIO_FORMAT_PCM_8_24_BIT: return kDataInt32;
        case AUDIO_FORMAT_PCM_FLOAT: return kDataFloat;
        default: return kDataUnsupported;
    }
}

}  // namespace

BufferProvider::BufferProvider()
{
    ZEP_LOGV("%s()", __func__);
}

BufferProvider::~BufferProvider()
{
    ZEP_LOGV("%s()", __func__);
}

// An unchanged format returns early and keeps pointers and stride. Otherwise the pointers become
// null until the next setBuffer, and an unsupported type leaves the sample size as it was.
void BufferProvider::setConfig(int type, unsigned channels)
{
    const auto dataType = static_cast<uint32_t>(type);
    if (dataType == mBuffer.data_type && channels == mBuffer.channel_count) return;

    if (type == kDataInt16) mBytesPerSample = sizeof(int16_t);
    if (type == kDataInt32 || type == kDataFloat) mBytesPerSample = sizeof(int32_t);
    ZEP_LOGD("%s() Updating buffer configuration.", __func__);
    mChannels.assign(channels, nullptr);
    mBuffer.channel_count = channels;
    mBuffer.data_type = dataType;
    // Assigning may move the vector's memory, so the pointer to it has to be taken again.
    mBuffer.data = mChannels.data();
    setStride(channels);
}

// The stride counts samples, not bytes, and may exceed the channel count: 16-bit samples with a
// stride of 8 make frames of 16 bytes, even if only 6 channels are used.
void BufferProvider::setStride(unsigned stride)
{
    mBuffer.stride = stride;
    mFrameBytes = mBytesPerSample * stride;
}

void BufferProvider::configure(audio_format_t format, output_channel_mask mask)
{
    ZEP_LOGV("%s()", __func__);
    setConfig(dataTypeOf(format), channelCount(mask));
}

void BufferProvider::setBuffer(void* data)
{
    ZEP_LOGVV("%s()", __func__);
    auto* const first = static_cast<std::byte*>(data);
    for (size_t channel = 0; channel < mChannels.size(); ++channel) {
        // Interleaved samples lie side by side, so channel 2 of a float buffer starts at byte 8.
        // Null data makes every pointer null.
        mChannels[channel] = first != nullptr ? first + channel * mBytesPerSample : nullptr;
    }
}

// The copy still points at this object's channel pointers, so it follows a later setBuffer and
// must not outlive the provider.
tqs_buffer BufferProvider::libraryBuffer() const
{
    tqs_buffer buffer = mBuffer;
    if (buffer.data_type == kDataInt32) buffer.data_type = TQS_DATA_INT32;
    return buffer;
}

void AudioBufferProvider::set(audio_buffer_s* buffer)
{
    setBuffer(buffer->raw);
    mFrames = static_cast<uint32_t>(buffer->frameCount);
}

void OmcAudioBufferProvider::configure(audio_format_t format, unsigned channels, unsigned stride)
{
    ZEP_LOGVV("%s()", __func__);
    setConfig(dataTypeOf(format), channels);
    // Replaces the stride that setConfig derives from the channel count, and is needed even when
    // setConfig returns early.
    setStride(stride);
}

void OmcAudioBufferProvider::set(void* data, int frames)
{
    ZEP_LOGVV("%s()", __func__);
    setBuffer(data);
    mFrames = std::max(frames, 0);
}

TqsBufferProvider::TqsBufferProvider()
{
    ZEP_LOGD("%s()", __func__);
}

TqsBufferProvider::~TqsBufferProvider()
{
    ZEP_LOGD("%s()", __func__);
}

void TqsBufferProvider::configure(int frames, audio_format_t format, output_channel_mask mask)
{
    BufferProvider::configure(format, mask);
    if (reserve(frames)) ZEP_LOGD("%s() Allocating new memory for the buffer.", __func__);
}

void TqsBufferProvider::updateCapacity(int frames)
{
    ZEP_LOGVV("%s(): update capacity to %i", __func__, frames);
    reserve(frames);
}

// Frame counts below 1 keep the previous count. The storage only grows here: 1024 frames of stereo
// float take 8192 bytes, and a later 256 frames reuse them with their old contents.
bool TqsBufferProvider::reserve(int frames)
{
    if (frames >= 1) mFrames = frames;
    const size_t bytes = size_t{mFrames} * frameBytes();
    const bool grows = bytes > mStorage.size();
    if (grows) mStorage.assign(bytes, std::byte{});
    // Needed even without growth, because a new configuration has set the pointers to null.
    setBuffer(mStorage.data());
    return grows;
}

BufferSource::BufferSource(const BufferProvider& provider) : mProvider(provider)
{
    rewind();
}

void BufferSource::rewind()
{
    mData = static_cast<std::byte*>(mProvider.data());
    mFramesLeft = static_cast<int>(mProvider.frames());
}

void BufferSource::fillWithSilence()
{
    ZEP_LOGV("%s()", __func__);
    // The fill starts at the read position, so that must be back at the start. Afterwards the
    // whole silent buffer is there to be read.
    rewind();
    std::fill_n(mData, size_t{mProvider.frames()} * mProvider.frameBytes(), std::byte{});
}

BufferSink::BufferSink(const BufferProvider& provider)
    : mProvider(provider), mData(static_cast<std::byte*>(provider.data()))
{
}

int BufferSink::consume(BufferSource& source, int frames)
{
    const int room = static_cast<int>(mProvider.frames()) - mFramesWritten;
    // With room for 100 frames, 480 left in the source and 256 asked for, 100 are copied. A
    // negative request copies nothing.
    const int count = std::max(std::min({room, source.mFramesLeft, frames}), 0);
    // The sink's frame size is used for both sides, so source and sink must share format and
    // stride.
    const size_t bytes = static_cast<size_t>(count) * mProvider.frameBytes();
    mData = std::copy_n(source.mData, bytes, mData);
    mFramesWritten += count;
    source.mData += bytes;
    source.mFramesLeft -= count;
    return count;
}

}  // namespace korva
