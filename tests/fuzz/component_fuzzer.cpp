// The component as a device drives it: any bytes, flushes, restarts, parameters and devices.
#include <cutils/properties.h>
#include <deccfg/device_properties.h>

#include <algorithm>
#include <string>

#include "platform/log_level.h"
#include "tests/fuzz/support/engine.h"
#include "tests/fuzz/support/frames.h"
#include "tests/fuzz/support/stream_seeds.h"
#include "tools/host/client/codec.h"

namespace fuzz {
namespace {

// recover() is the default branch of Player::run(), so a kind added here needs a case there, or it
// ends the script with a recovery.
enum Kind : uint8_t {
    kFrame,
    kRawBytes,
    kDevice,
    kParameter,
    kFlush,
    kRestart,
    kEndOfStream,
    kRecovery,
    kKindCount
};

constexpr size_t kMaxBlocks = 60;
constexpr size_t kBlockLength = 256;
// The decoder's latency in object mode and the post-processor's, in samples.
constexpr size_t kHeldBack = 1184 + 737;

// Loaded before libFuzzer looks for the code that it is to cover.
const host::CodecLibrary library;

// The arguments are taken in a fixed order: device, sink channels, three flags, log level. seeds()
// relies on it when it writes the first two bytes.
void describe_device(Arguments arguments)
{
    constexpr const char* kDevices[] = {"speaker", "headphone", "hdmi", "miracast", "none"};
    // Sinks with a layout of their own, and sinks that get the largest layout that fits them.
    constexpr const char* kSinkChannels[] = {"2", "6", "8", "0", "1", "4", "5", "7", "16"};
    property_set(platform::kDeviceProperty, arguments.one_of(kDevices));
    property_set(platform::kHdmiChannelsProperty, arguments.one_of(kSinkChannels));
    for (const char* key : {platform::kMonoSpeakerProperty, platform::kPortraitProperty,
                            platform::kSpecialParamsProperty}) {
        property_set(key, arguments.flag() ? "1" : "0");
    }
    property_set(platform::kLogLevelProperty, std::to_string(arguments.below(5)).c_str());
}

class Player {
public:
    // run() describes the device first, so that the component is created and started with the
    // script's properties in place.
    Player() { FUZZ_REQUIRE(codec_.component().start() == C2_OK); }

    void run(const Step& step)
    {
        switch (step.kind) {
            case kFrame:
            case kRawBytes: decode(step.bytes); break;
            case kEndOfStream: decode(step.bytes, true); break;
            case kDevice: describe_device(Arguments(step)); break;
            case kParameter: set_parameter(Arguments(step)); break;
            case kFlush: flush(); break;
            case kRestart: restart(); break;
            default: recover();
        }
    }

    bool is_spent() const { return blocks_ >= kMaxBlocks; }

private:
    host::FinishedWork decode(std::span<const uint8_t> bytes, bool ends_stream = false)
    {
        codec_.queue(bytes, 0, ends_stream);
        host::FinishedWork work = codec_.collect();
        // has_ended_ still holds the state before this call: the work that ends the stream must
        // succeed, and work queued after it must be refused until flush() or restart() clears the
        // flag.
        FUZZ_REQUIRE(work.result == (has_ended_ ? C2_BAD_VALUE : C2_OK));
        has_ended_ |= ends_stream;
        if (work.pcm().empty()) return work;
        FUZZ_REQUIRE(work.format.sampleRate >= 32000 && work.format.channelCount >= 2);
        // Whole blocks, and at the end of a stream what the decoder and the post-processor held
        // back of it.
        const size_t held_back = ends_stream ? kHeldBack * work.format.channelCount : 0;
        // The size counts interleaved samples of all channels. 512 is a block of two channels and
        // divides a block of any even number of them: six channels make 1536, three times 512.
        const auto is_whole = [](size_t samples) { return samples % (2 * kBlockLength) == 0; };
        // The size comparison comes first because the subtraction is unsigned and would wrap. For
        // stereo the held back part is 1921 * 2 = 3842 samples.
        FUZZ_REQUIRE(is_whole(work.pcm().size()) ||
                     (work.pcm().size() >= held_back && is_whole(work.pcm().size() - held_back)));
        // Stereo output of 3072 samples counts as 3072 / (2 * 256) = 6 blocks; a partial block is
        // dropped.
        blocks_ += work.pcm().size() / (work.format.channelCount * kBlockLength);
        return work;
    }

    void set_parameter(Arguments arguments)
    {
        constexpr const char* kKeys[] = {"korva.jov-state", "korva.profile-index",
                                         "korva.output-level", "korva.dialog-enhancement-gain",
                                         "korva.active-device"};
        const char* key = arguments.one_of(kKeys);
        codec_.set(key, static_cast<int8_t>(arguments.byte()));
    }

    void flush()
    {
        C2WorkList unprocessed;
        FUZZ_REQUIRE(codec_.component().flush_sm(C2Component::FLUSH_COMPONENT, &unprocessed) ==
                     C2_OK);
        has_ended_ = false;
        // A flush adds no samples to the count, so it is charged as a block; otherwise a script of
        // flushes would never be spent.
        ++blocks_;
    }

    void restart()
    {
        FUZZ_REQUIRE(codec_.component().stop() == C2_OK && codec_.component().start() == C2_OK);
        has_ended_ = false;
        ++blocks_;
    }

    // Ends the script.
    void recover()
    {
        // After an end of stream decode() would expect a refusal, and no sound would come.
        if (has_ended_) flush();
        decode(recovery_stream());  // outlasts the mute that follows a flush
        const host::FinishedWork work = decode(recovery_stream());
        // 3072 samples are six stereo blocks; this also guarantees the 512 that last() takes
        // below.
        FUZZ_REQUIRE(work.format.sampleRate == 48000 && work.pcm().size() >= 2 * 6 * kBlockLength);
        const auto end = work.pcm().last(2 * kBlockLength);
        FUZZ_REQUIRE(
            std::any_of(end.begin(), end.end(), [](int16_t sample) { return sample != 0; }));
        // Makes is_spent() true, so run() skips the remaining steps.
        blocks_ = kMaxBlocks;
    }

    host::Codec codec_{library};
    bool has_ended_ = false;
    size_t blocks_ = 0;
};

void run(const Script& script)
{
    // The device has to be known before the player exists. If the first step describes it, the
    // loop below applies that step once more, with the same values.
    const bool starts_with_device = !script.empty() && script[0].kind == kDevice;
    const Step device = starts_with_device ? script[0] : Step{};
    describe_device(Arguments(device));
    Player player;
    for (const Step& step : script) {
        if (!player.is_spent()) player.run(step);
    }
}

void repair(Step& step)
{
    // Only frames are repaired; kRawBytes reaches the decoder as it was mutated.
    if (step.kind == kFrame) repair_frame(step.bytes);
}

// Devices, sinks and profiles take turns.
std::vector<Script> seeds()
{
    std::vector<Script> scripts;
    // The object streams come three times because turn runs on across the streams, which gives the
    // same frames other device and sink bytes.
    for (const auto& streams : {object_streams(), object_streams(), object_streams(),
                                wide_streams(), coding_tool_streams()}) {
        for (const SeedStream& frames : streams) {
            // Turn 5 gives device bytes 2 and 3 and profile byte 1, adds a flush and ends on the
            // first frame again; a multiple of 7 ends with a recovery instead.
            const auto turn = static_cast<uint8_t>(scripts.size());
            Script script{
                {kDevice, {static_cast<uint8_t>(turn % 3), static_cast<uint8_t>(2 + turn / 3)}},
                {kParameter, {1, static_cast<uint8_t>(turn % 4)}}};
            for (const Bytes& frame : frames) script.push_back({kFrame, frame});
            if (turn % 5 == 0) script.push_back({kFlush});
            script.push_back(turn % 7 == 0 ? Step{kRecovery} : Step{kFrame, frames.front()});
            scripts.push_back(script);
        }
    }
    for (const SeedStream& stream :
         {object_streams().front(), wide_streams().front(), coding_tool_streams().back()}) {
        for (const Bytes& start : damaged_starts(stream)) {
            const auto turn = static_cast<uint8_t>(scripts.size());
            scripts.push_back({{kDevice, {2, static_cast<uint8_t>(2 + turn % 3)}},
                               {kRawBytes, start},
                               {kRecovery}});
        }
    }
    return scripts;
}

}  // namespace

const Target kTarget{kKindCount, run, seeds, repair};

}  // namespace fuzz
