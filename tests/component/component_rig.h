// Drives the component as a device does: through dlopen and the Codec2 interface.
#pragma once

#include <deccfg/device_properties.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/scoped_platform.h"
#include "tests/support/signals.h"
#include "tests/support/stream/stream_writer.h"
#include "tools/host/client/codec.h"

namespace test {

inline constexpr size_t kSliceLength = 1536;
// Of the component's output behind a plain decode.
inline constexpr size_t kComponentDelay = 1665;
inline constexpr double kComponentGain = 0.991;

inline constexpr const char* kJovState = "korva.jov-state";
inline constexpr const char* kProfileIndex = "korva.profile-index";
inline constexpr const char* kActiveDevice = "korva.active-device";
inline constexpr const char* kOutputLevel = "korva.output-level";
inline constexpr const char* kDialogueGain = "korva.dialog-enhancement-gain";

using Pcm = std::vector<int16_t>;

struct Playback {
    Pcm pcm;
    host::AudioFormat format;

    void add(const host::FinishedWork& work);
    // Full scale is 1.
    Signal channel(size_t index) const;
    // Every channel from sample `from` up to `to`, within what was played.
    Channels channels(size_t from, size_t to = SIZE_MAX) const;
};

// Programme-like content in every channel, quiet enough to stay below the limiter when folded.
Frames programme_frames(const StreamConfig& config, size_t count);

// One work, which is waited for.
host::FinishedWork run_work(host::Codec& codec, std::span<const uint8_t> bytes,
                            int64_t timestampUs = 0);
// Both fail the test when a work fails.
Playback play(host::Codec& codec, std::span<const Frame> frames);
Playback play(host::Codec& codec, std::span<const uint8_t> stream, size_t bytesPerWork = 4096);

class ComponentTest : public testing::Test {
protected:
    using Settings = std::vector<std::pair<const char*, int64_t>>;

    host::Codec started(const Settings& settings = {});
    void connectHdmi(int channels);

    DeviceLogLevel logLevel;
    LogCapture log;
    ScopedProperty device{platform::kDeviceProperty, "speaker"};
    ScopedProperty hdmiChannels{platform::kHdmiChannelsProperty, "2"};
    host::CodecLibrary library;
};

}  // namespace test
