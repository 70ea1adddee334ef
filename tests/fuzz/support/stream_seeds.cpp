#include "tests/fuzz/support/stream_seeds.h"

#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/object_stream.h"
#include "tests/support/stream/stock_streams.h"
#include "tests/support/stream/tone_streams.h"
#include "tests/support/stream/tool_cases.h"

namespace fuzz {
namespace {

using namespace test;

constexpr size_t kSeedLength = 2 * kSliceLength;

SeedStream written(const std::vector<StreamConfig>& substreams, size_t length = kSeedLength)
{
    std::vector<Frames> frames;
    for (const StreamConfig& config : substreams) {
        frames.push_back(
            StreamWriter(config).write_all(programme_channels(config.channels(), length)));
    }
    return split_into_frames(interleaved(frames));
}

// Some payloads are due in the next frame.
StreamConfig with_container(StreamConfig config)
{
    EmdfPayload late = loudness_payload();
    late.smploffst = 1000;
    config.emdf = EmdfContainer{.payloads = {loudness_payload(), program_info_payload(2), late}};
    return config;
}

}  // namespace

std::vector<SeedStream> coding_tool_streams()
{
    std::vector<SeedStream> streams;
    for (ToolCase row : tool_cases()) {
        StreamConfig& config = row.config;
        config.tools.dither = streams.size() % 2 != 0;
        config.metadata.dynrng[0][0] = 0xE0;
        config.convsnroffst[0] = 16 * 10;
        config.convexpstr = 0;
        streams.push_back(written({config}));
    }
    streams.push_back(
        written({{.tools = {.transients = {Transient{200, 100}, Transient{400, 30}}}}}));
    streams.push_back(written({with_container({})}));
    streams.push_back(written({with_container({.syntax = Syntax::ac3})}));
    return streams;
}

std::vector<SeedStream> wide_streams()
{
    const StreamConfig core{.acmod = 7, .lfe = true, .kbps = 256, .tools = {.chbwcod = 10}};
    StreamConfig ac3_core = core;
    ac3_core.syntax = Syntax::ac3;
    std::vector<SeedStream> streams;
    for (StreamConfig dependent :
         {dependent_stream(0x1A00, 6), dependent_stream(0x0010, 2), dependent_stream(0xA020, 6),
          dependent_stream(0x0180, 2), dependent_stream(0x000A, 1, true)}) {
        dependent.kbps = 192;
        dependent.tools = core.tools;
        streams.push_back(written({core, dependent}));
        streams.push_back(written({ac3_core, with_container(dependent)}));
    }
    return streams;
}

std::vector<SeedStream> two_program_streams(int associated_substream)
{
    const MixingData mixing{45, 40, {1, 2, 3, {}, 5, 6}, 4, {2, 5}, 60};
    std::vector<SeedStream> streams;
    for (const auto& [main_acmod, acmod] :
         {std::pair{7, 1}, {2, 1}, {7, 2}, {1, 1}, {5, 0}, {7, 7}}) {
        const StreamConfig associated{.acmod = acmod,
                                      .substreamid = associated_substream,
                                      .metadata = {.bsmod = 2, .mixing = mixing}};
        streams.push_back(written({{.acmod = main_acmod, .lfe = main_acmod == 7, .kbps = 256},
                                   with_container(associated)}));
    }
    return streams;
}

std::vector<SeedStream> object_streams()
{
    constexpr size_t kLength = 3 * kSliceLength;
    // 5.1 with rear surrounds, wides, top front and top back: all that 5.1.2 lacks.
    constexpr uint32_t kBedWithoutSpeakers = 0xF3FF;
    constexpr uint32_t kSurroundsAndHeights = 0x333B;  // no centre
    constexpr int kWarpAcross = 2;
    // Each scene has its own kind of metadata: dynamic objects alone; beds with channels that the
    // layout lacks, with levels for them, or spread; ISF beds; objects with an extent; rear
    // objects that a virtual rear pair folds into the side surrounds.
    const ObjectScene scenes[] = {
        {.objects = std::vector<SceneObject>(1)},
        {.objects = std::vector<SceneObject>(3)},
        {.objects = std::vector<SceneObject>(15), .bed = kBedWithoutSpeakers, .bed_level = 2},
        {.objects = std::vector<SceneObject>(9), .bed = kSurroundsAndHeights, .distributed = true},
        {.objects = std::vector<SceneObject>(5), .isf = 1, .untrimmed_warp_mode = kWarpAcross},
        {.objects = std::vector<SceneObject>(8), .isf = 2, .bed_level = 4},
    };
    std::vector<SeedStream> streams;
    for (ObjectScene scene : scenes) {
        const int count = static_cast<int>(scene.objects.size());
        const double size = scene.bed == kOamdLfeBed ? 0.0 : 0.5;
        for (int object = 0; object < count; ++object) {
            scene.objects[object] = {
                programme(kLength, object), [=](double seconds) {
                    return OamdObject{.x = 10 * seconds, .y = 0.4 * object, .z = 0.5, .size = size};
                }};
        }
        scene.more_payloads = {loudness_payload(), program_info_payload(count % 8)};
        const auto shrink = [](StreamConfig& config, size_t) {
            config.kbps = 256;
            config.tools.chbwcod = 10;
        };
        streams.push_back(split_into_frames(joined(write_object_stream(scene, shrink))));
    }
    return streams;
}

std::vector<Bytes> damaged_starts(const SeedStream& stream)
{
    Bytes whole;
    for (const Bytes& frame : stream) whole.insert(whole.end(), frame.begin(), frame.end());
    // E-AC-3 at a reduced sample rate, which the decoder refuses, claiming 512 bytes.
    const Bytes false_header{0x0B, 0x77, 0x00, 0xFF, 0xCF, 0x80, 0x00, 0x00};
    Bytes behind_false_header = false_header;
    behind_false_header.insert(behind_false_header.end(), whole.begin(), whole.end());
    const Bytes tuned_in(whole.begin() + static_cast<std::ptrdiff_t>(stream.front().size() / 3),
                         whole.end());
    // The sample rate code of the first frames, and a bit of the audio of each.
    constexpr size_t kRateByte = 4;
    Bytes flipped = whole;
    const size_t second = stream.front().size();
    flipped[kRateByte] ^= 0x40;
    flipped[second + kRateByte] ^= 0xC0;
    flipped[second / 2] ^= 0x10;
    flipped[second + stream[1].size() / 2] ^= 0x08;
    return {behind_false_header, tuned_in, flipped};
}

}  // namespace fuzz
