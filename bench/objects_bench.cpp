// The object decoder: the demo scene of 15 moving objects, and the same bed without its payloads.
#include <benchmark/benchmark.h>

#include "bench/real_time.h"
#include "tests/support/object_rig.h"
#include "tests/support/stream/demo_scene.h"

namespace {

using test::ObjectPath;

// Runs 64 frames of a prepared scene through the object decoder per iteration, along a path chosen
// by the registration. The scene's downmix, the bed and the payloads are made before timing
// starts, and the rig keeps its state from one pass to the next.
constexpr size_t kFrameCount = 64;
constexpr size_t kFrameLength = omc::kJocFrameSamples;

void object_decoder(benchmark::State& state, ObjectPath path, bool has_objects)
{
    const test::ObjectScene scene = test::demo_scene(kFrameCount * kFrameLength);
    // Holds the bed for the whole scene in one piece. Each call gets all of it with a sample
    // offset, so frame 3 starts at 3 * kFrameLength.
    const test::Channels bed = test::in_bed_order(test::downmix(scene));
    std::vector<test::ObjectInput> inputs(kFrameCount);
    // Without objects the loop ends at once and the inputs stay default-constructed, so the rig
    // still gets one per frame but without payloads.
    for (size_t frame = 0; has_objects && frame < kFrameCount; ++frame) {
        inputs[frame] = {.joc = test::scene_joc(scene, frame),
                         .oamd = test::scene_oamd(scene, frame)};
    }

    test::ObjectRig rig(path);
    for (auto _ : state) {
        for (size_t frame = 0; frame < kFrameCount; ++frame) {
            const auto report = rig.process(bed, frame * kFrameLength, inputs[frame]);
            // The status counts as a failure only if payloads were given. The run with the bed
            // alone accepts any status.
            if (has_objects && report.status != omc::ObjectStatus::ok) {
                return state.SkipWithError("a frame was not decoded");
            }
        }
    }
    // The braces accept the integer product because it is a constant that a double holds exactly.
    bench::report_real_time(state, double{kFrameCount * kFrameLength} / omc::kJocSampleRate);
}

BENCHMARK_CAPTURE(object_decoder, rendered_5_1_2, ObjectPath::rendered, true);
BENCHMARK_CAPTURE(object_decoder, objects_as_qmf, ObjectPath::qmf, true);
BENCHMARK_CAPTURE(object_decoder, objects_as_pcm, ObjectPath::pcm, true);
BENCHMARK_CAPTURE(object_decoder, bed_only, ObjectPath::rendered, false);

}  // namespace
