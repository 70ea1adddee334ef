/*
 * Mixes moving objects into a 5.1 bed and writes the side information that takes them out again.
 * Downmix, matrices and metadata all ask place_at for positions, which keeps them consistent,
 * though each reads the path at the time its receiver needs. Time follows from the number of
 * frames written, so a writer has to be called once per frame, in order from the start of the
 * scene.
 */
#include "tests/support/stream/object_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <span>

namespace test {
namespace {

constexpr double kSampleRate = 48000;
constexpr size_t kFrameLength = kMaxBlocks * kBlockLength;
constexpr size_t kPanStep = 32;

// From the source to the QMF slots of the objects. It is also the time origin of an OAMD payload
// without a sample offset, which therefore refers to the start of its own frame's source.
constexpr double kDelayToObjects = 1184;

// L, R, C, Ls, Rs, and where those are in coded order.
using BedGains = std::array<double, kMaxFullChannels>;
// The centre is coded between left and right, so gain 1, the right one, goes to channel 2.
constexpr std::array<int, kMaxFullChannels> kCodedChannel{0, 2, 1, 3, 4};

OamdObject place_at(const SceneObject& object, double sample)
{
    // Times before the start are read as the start. Only x and y are clamped, as the panning below
    // relies on 0..1 for both.
    OamdObject place = object.path(std::max(sample, 0.0) / kSampleRate);
    place.x = std::clamp(place.x, 0.0, 1.0);
    place.y = std::clamp(place.y, 0.0, 1.0);
    return place;
}

BedGains pan(const OamdObject& place)
{
    // A quarter sine, which together with its complement keeps the power constant. Negative parts
    // become 0, which silences the speaker on the far side.
    const auto rise = [](double part) {
        return std::sin(std::numbers::pi / 2 * std::max(part, 0.0));
    };
    const double front = rise(1 - place.y);
    const double back = rise(place.y);
    const double side = 2 * place.x - 1;
    // At x = 0.75 and y = 0, side is 0.5: the right and the centre get 0.707 each and the other
    // three nothing.
    return {front * rise(-side), front * rise(side), front * rise(1 - std::abs(side)),
            back * rise(1 - place.x), back * rise(place.x)};
}

// The squares of the panning gains add up to 1, so the same gains take the object out again.
JocObject extraction(const SceneObject& object, double sample)
{
    JocMatrix matrix;
    for (const double gain : pan(place_at(object, sample))) {
        // One row per bed channel in the order of pan, not the coded order. Bands outside the
        // object's range stay at a gain of 0; last_band is included, hence the + 1.
        auto& row = matrix.values.emplace_back(kJocBands, joc_value(0, true));
        std::fill(row.begin() + object.first_band, row.begin() + object.last_band + 1,
                  joc_value(gain, true));
    }
    return {.points = {matrix}, .fine = true};
}

double end_of(size_t frame)
{
    return static_cast<double>((frame + 1) * kFrameLength);
}

}  // namespace

SceneObject fixed_object(Signal audio, OamdObject place)
{
    // The path keeps its own copy of the place.
    return {.audio = std::move(audio), .path = [place](double) { return place; }};
}

void add_to_bed(const SceneObject& object, std::span<const float> audio, size_t start,
                Channels& bed)
{
    BedGains gains{};
    for (size_t i = 0; i < audio.size(); ++i) {
        const size_t sample = start + i;
        // Steps are counted from the start of the scene and use the position at their middle:
        // samples 64 to 95 share that of 80. A part that begins inside a step needs gains at once,
        // and gets the same ones as if the audio had come in one piece.
        if (i == 0 || sample % kPanStep == 0)
            gains = pan(
                place_at(object, static_cast<double>(sample - sample % kPanStep + kPanStep / 2)));
        for (size_t channel = 0; channel < gains.size(); ++channel) {
            bed[kCodedChannel[channel]][i] += static_cast<float>(gains[channel] * audio[i]);
        }
    }
}

Channels downmix(const ObjectScene& scene)
{
    size_t length = scene.lfe.size();
    for (const SceneObject& object : scene.objects) length = std::max(length, object.audio.size());
    Channels bed(kMaxFullChannels, Signal(length));
    for (const SceneObject& object : scene.objects) add_to_bed(object, object.audio, 0, bed);
    // The LFE comes last in coded order and is filled up with silence to the common length.
    bed.emplace_back(scene.lfe).resize(length);
    return bed;
}

Bytes scene_joc(const ObjectScene& scene, size_t frame)
{
    JocFrame joc{.sequence_counter = joc_sequence_counter(frame)};
    for (const SceneObject& object : scene.objects) {
        // What leaves the receiver at the end of a frame entered 1184 samples earlier, so the
        // matrix is taken there: for the first frame of 1536 samples, at sample 352.
        joc.objects.push_back(extraction(object, end_of(frame) - kDelayToObjects));
    }
    return write_joc(joc);
}

Bytes scene_oamd(const ObjectScene& scene, size_t frame)
{
    // The first frame has no earlier position to move from and jumps to its own; each later one
    // glides over a whole frame.
    OamdUpdate update{.ramp = frame == 0 ? 0 : static_cast<int>(kFrameLength)};
    // The LFE has no scene object, so it is not counted among the objects to skip. The scene must
    // hold at least as many objects as the beds call for.
    const size_t channels = std::popcount(scene.bed & ~kOamdLfeBed) + isf_channel_count(scene.isf);
    for (const SceneObject& object : std::span(scene.objects).subspan(channels)) {
        update.objects.push_back(place_at(object, end_of(frame)));
    }
    return write_oamd({.updates = {update},
                       .bed = scene.bed,
                       .untrimmed_warp_mode = scene.untrimmed_warp_mode,
                       .isf = scene.isf,
                       .bed_level = scene.bed_level,
                       .distributed = scene.distributed});
}

StreamConfig object_stream_config()
{
    using enum ExponentStrategy;
    constexpr uint8_t kObjectContent = 0x01;
    constexpr uint8_t kMostObjects = 16;
    return {.acmod = 7,
            .lfe = true,
            .kbps = 768,
            .metadata = {.addbsi = {kObjectContent, kMostObjects}},
            .tools = {.exponents = {d25, reuse, reuse, d25, reuse, reuse}}};
}

Frame ObjectStreamWriter::write(const Channels& bed, size_t position, const Adjustment& adjust)
{
    constexpr uint64_t kJocId = 14;
    constexpr uint64_t kOamdId = 11;
    // Counts calls and ignores `position`, which only says where the frame lies in the part of the
    // bed at hand. The scene is read through a reference here and must outlive the writer.
    const size_t frame = frames_written_++;
    std::vector<EmdfPayload> payloads{{.id = kJocId, .bytes = scene_joc(scene_, frame)},
                                      {.id = kOamdId, .bytes = scene_oamd(scene_, frame)}};
    payloads.insert(payloads.end(), scene_.more_payloads.begin(), scene_.more_payloads.end());
    // Set up afresh for every frame, so that an adjustment lasts for one frame only. It runs last
    // and can change the payloads too.
    writer_.config = object_stream_config();
    writer_.config.emdf = EmdfContainer{.payloads = std::move(payloads)};
    if (adjust) adjust(writer_.config, frame);
    return writer_.write(bed, position);
}

Frames write_object_stream(const ObjectScene& scene, const Adjustment& adjust)
{
    const Channels bed = downmix(scene);
    ObjectStreamWriter writer(scene);
    Frames frames;
    // A last, partly filled frame is written as well: 1537 samples make two frames. An empty scene
    // makes none.
    for (size_t position = 0; position < bed[0].size(); position += kFrameLength) {
        frames.push_back(writer.write(bed, position, adjust));
    }
    return frames;
}

EmdfPayload loudness_payload()
{
    // 68 steps of half a decibel, or 34 dB, up from -58 to -24.
    constexpr int kHalfDecibelsAboveLowest = 2 * (58 - 24);
    BitString bits;
    bits.put(0, 2).put(0, 1).put(0, 4);  // version; no option, no type
    bits.put(1, 1).put(kHalfDecibelsAboveLowest, 7);
    bits.put(0, 5);  // no other value, no program boundary
    return {.id = 1, .bytes = bits.bytes()};
}

EmdfPayload program_info_payload(int profile)
{
    BitString bits;
    bits.put(0, 2).put(0, 4);  // none of the optional fields before it
    bits.put(1, 1).put(profile, 3).put(0, 3);
    return {.id = 2, .bytes = bits.bytes()};
}

}  // namespace test
