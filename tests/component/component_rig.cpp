/*
 * Plays coded streams through the codec one work at a time and gathers the decoded samples in a
 * Playback, from which tests take float channels. A test gets a configured codec from started()
 * and hands it to play(), which collects each work's output before it queues the next. The
 * endpoint is chosen through the fixture's properties, apart from the codec's own settings.
 */
#include "tests/component/component_rig.h"

#include <algorithm>

#include "tests/support/stream/stock_streams.h"

namespace test {

void Playback::add(const host::FinishedWork& work)
{
    EXPECT_EQ(work.result, C2_OK);
    pcm.insert(pcm.end(), work.pcm().begin(), work.pcm().end());
    // channel() reads all the samples by the last work's format, so one Playback must hold a
    // single channel count.
    format = work.format;
}

Signal Playback::channel(size_t index) const
{
    Signal signal;
    for (size_t i = index; i < pcm.size(); i += format.channelCount)
        signal.push_back(pcm[i] / 32768.0f);
    return signal;
}

Channels Playback::channels(size_t from, size_t to) const
{
    Channels all;
    for (size_t c = 0; c < format.channelCount; ++c) {
        const Signal signal = channel(c);
        // Clamped in this order, begin cannot pass end: with 1000 samples, a `from` of 1200 gives
        // 1000 for both and an empty channel.
        const size_t end = std::min(to, signal.size());
        const size_t begin = std::min(from, end);
        all.emplace_back(signal.begin() + static_cast<ptrdiff_t>(begin),
                         signal.begin() + static_cast<ptrdiff_t>(end));
    }
    return all;
}

Frames programme_frames(const StreamConfig& config, size_t count)
{
    Channels pcm = programme_channels(config.channels(), count * config.frame_length());
    for (Signal& channel : pcm) channel = scaled(channel, 0.5);
    return StreamWriter(config).write_all(pcm);
}

host::FinishedWork run_work(host::Codec& codec, std::span<const uint8_t> bytes, int64_t timestampUs)
{
    codec.queue(bytes, timestampUs);
    return codec.collect();
}

Playback play(host::Codec& codec, std::span<const Frame> frames)
{
    Playback playback;
    for (const Frame& frame : frames) playback.add(run_work(codec, frame.bytes));
    return playback;
}

Playback play(host::Codec& codec, std::span<const uint8_t> stream, size_t bytesPerWork)
{
    Playback playback;
    // The cuts need not fall on frame boundaries. The last work takes the rest: 10000 bytes go in
    // as 4096, 4096 and 1808.
    for (size_t at = 0; at < stream.size(); at += bytesPerWork) {
        playback.add(
            run_work(codec, stream.subspan(at, std::min(bytesPerWork, stream.size() - at))));
    }
    return playback;
}

host::Codec ComponentTest::started(const Settings& settings)
{
    host::Codec codec(library);
    for (const auto& [key, value] : settings) EXPECT_TRUE(codec.set(key, value)) << key;
    EXPECT_EQ(codec.component().start(), C2_OK);
    return codec;
}

void ComponentTest::connectHdmi(int channels)
{
    hdmiChannels.set(std::to_string(channels));
    device.set("hdmi");
}

}  // namespace test
