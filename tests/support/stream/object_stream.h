// Signed 5.1 E-AC-3 streams that carry objects.
//
//     ObjectScene scene{.objects = {{.audio = noise(48000, 0.2),
//                                    .path = [](double t) { return OamdObject{.x = t}; }}}};
//     scene.more_payloads = {loudness_payload(), program_info_payload(3)};
//     const Bytes stream = joined(write_object_stream(scene));
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "tests/support/stream/joc_writer.h"
#include "tests/support/stream/oamd_writer.h"
#include "tests/support/stream/stream_writer.h"

namespace test {

struct SceneObject {
    Signal audio{};  // at 48 kHz
    // Where it is so many seconds into its audio. It is also asked a little beyond the end.
    std::function<OamdObject(double seconds)> path = [](double) { return OamdObject{}; };
    // The parameter bands from which it is rebuilt; 0..11 are 375 Hz wide. Objects come apart as
    // far as they differ in their bands or in the speakers of the bed that they are panned to.
    int first_band = 0;
    int last_band = kJocBands - 1;
};

struct ObjectScene {
    std::vector<SceneObject> objects{};  // 1 to 15; the longest sets the length
    Signal lfe{};
    std::vector<EmdfPayload> more_payloads{};  // sent in every frame
    // The first objects may stand for channels of the metadata's beds, whose paths then count only
    // for the downmix: one object for each channel of `bed` but the LFE, then one for each channel
    // of the ISF bed. The rest are dynamic objects.
    uint32_t bed = kOamdLfeBed;
    int isf = 0;
    // As in OamdScene.
    std::optional<int> bed_level{};
    bool distributed = false;
    std::optional<int> untrimmed_warp_mode{};
};

// An object that stays where it is.
SceneObject fixed_object(Signal audio, OamdObject place);

// The bed in coded order: every object panned at constant power, its height ignored.
Channels downmix(const ObjectScene& scene);
// Adds `audio`, the object's from sample `start` of the scene on, to a bed of as many samples.
void add_to_bed(const SceneObject& object, std::span<const float> audio, size_t start,
                Channels& bed);

// The side information of a frame, for a decoded bed that is 256 samples later than the downmix.
Bytes scene_joc(const ObjectScene& scene, size_t frame);
Bytes scene_oamd(const ObjectScene& scene, size_t frame);

// 768 kbit/s, dialnorm 31, marked as object content.
StreamConfig object_stream_config();

// May change each frame's configuration, whose container has the JOC payload first and the OAMD
// payload second.
using Adjustment = std::function<void(StreamConfig&, size_t frame)>;

// The frames of a scene one after the other, for a bed that may come in parts; only the objects'
// paths and bands are read.
class ObjectStreamWriter {
public:
    explicit ObjectStreamWriter(const ObjectScene& scene) : scene_(scene) {}

    // The next frame, from `position` on in `bed`.
    Frame write(const Channels& bed, size_t position, const Adjustment& adjust = {});

private:
    const ObjectScene& scene_;
    StreamWriter writer_{{}};
    size_t frames_written_ = 0;
};

Frames write_object_stream(const ObjectScene& scene, const Adjustment& adjust = {});

// An integrated loudness of -24 LKFS.
EmdfPayload loudness_payload();
// Nothing but a dynamic-range profile, 0..7.
EmdfPayload program_info_payload(int profile);

}  // namespace test
