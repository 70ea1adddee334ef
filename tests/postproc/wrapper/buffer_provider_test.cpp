/*
 * Checks how buffer providers describe interleaved PCM, over the caller's memory or over storage
 * of their own, and how a sink draws frames from a source. A provider is configured with its
 * format and layout before its pointers are read. Source and sink keep their place between calls,
 * so the last test depends on the order of its steps.
 */
#include "postproc/wrapper/buffer_provider.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/scoped_platform.h"

namespace korva {
namespace {

TEST(BufferProvider, DescribesInterleavedFrames)
{
    const test::LogCapture log;
    int16_t samples[16];
    OmcAudioBufferProvider provider;
    provider.configure(AUDIO_FORMAT_PCM_16_BIT, 6, 8);
    provider.set(samples, 2);
    provider.configure(AUDIO_FORMAT_PCM_16_BIT, 6, 8);
    EXPECT_EQ(provider.buffer().data[5], samples + 5)
        << "an unchanged configuration keeps the pointers";
    EXPECT_EQ(provider.buffer().stride, 8u);
    // The stride counts here, not the channels: 8 samples of 2 bytes make 16 bytes, although 6
    // channels are described.
    EXPECT_EQ(provider.frameBytes(), 16u);

    provider.configure(AUDIO_FORMAT_DEFAULT, 2, 2);
    EXPECT_EQ(provider.buffer().data_type, 0u);
    EXPECT_EQ(provider.bytesPerSample(), 2u);
    EXPECT_EQ(provider.data(), nullptr);
}

TEST(BufferProvider, OwnStorageGrowsWithTheFormatAndTheCapacity)
{
    const test::LogCapture log;
    TqsBufferProvider provider;
    provider.configure(100, AUDIO_FORMAT_PCM_16_BIT, kMaskStereo);
    const void* const first = provider.data();
    provider.updateCapacity(10);
    EXPECT_EQ(provider.data(), first);
    provider.updateCapacity(200);
    provider.configure(0, AUDIO_FORMAT_PCM_FLOAT, kMask7_1_4);
    // Zero frames leave the capacity at 200, while the new layout needs 12 channels of 4 bytes, so
    // 48 bytes a frame.
    EXPECT_EQ(provider.frames() * provider.frameBytes(), 200u * 48);
    BufferSource(provider).fillWithSilence();
    EXPECT_EQ(static_cast<const float*>(provider.buffer().data[11])[199 * 12], 0);
}

TEST(BufferSink, TakesWhatBothSidesHaveRoomFor)
{
    const test::LogCapture log;
    std::vector<int16_t> from{1, 2, 3, 4, 5, 6};
    std::vector<int16_t> to(8, -1);
    audio_buffer_s buffers[] = {{3, from.data()}, {4, to.data()}};
    AudioBufferProvider providers[2];
    for (const int i : {0, 1}) {
        providers[i].configure(AUDIO_FORMAT_PCM_16_BIT, kMaskStereo);
        providers[i].set(&buffers[i]);
    }
    BufferSource source(providers[0]);
    BufferSink sink(providers[1]);
    EXPECT_EQ(sink.consume(source, -1), 0);
    EXPECT_EQ(sink.consume(source, 1), 1);
    // The source has 2 of its 3 frames left and sets the limit. After the silence it is the sink's
    // one free frame that does.
    EXPECT_EQ(sink.consume(source, 9), 2);
    source.fillWithSilence();
    EXPECT_EQ(sink.consume(source, 9), 1);
    EXPECT_EQ(to, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 0, 0}));
}

}  // namespace
}  // namespace korva
