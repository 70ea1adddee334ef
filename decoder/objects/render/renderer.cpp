/*
 * Follows the metadata through time and gives the gains reached at the end of each call. A call is
 * cut into segments of whole slots, ending where the framer reports a change of slope. For each
 * segment the update in force at its end is fetched, the framer's clock moves on, and the queue
 * ramps the gains. The latest update stays in the context, so segments without a new one keep its
 * object count. The finished matrix is turned from object rows to speaker rows.
 */
#include "decoder/objects/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "decoder/objects/render/framer.h"
#include "decoder/objects/render/render_queue.h"

namespace omc {

struct fboar_ctx {
    oamd_framer* framer = nullptr;
    oarq_ctx* queue = nullptr;
    size_t queue_scratch_size = 0;
    uint32_t speaker_count = 0;
    float time_scale = 0;
    float tick_scale = 0;
    // The latest update.
    oari_prog_input program;
    // Has room for the largest allowed count; only the first object_count records belong to the
    // latest update.
    std::span<oari_obj_input> objects;
    uint32_t object_count = 0;
    uint32_t ramp_samples = 0;
};

namespace {

constexpr uint32_t kQueuedRecords = 2;
constexpr uint32_t kValidityTicks = 10240;

// As tick_scale is 0.25 / time_scale, this undoes to_samples apart from rounding. With a time
// scale of 1, 64 samples are 0.25 * 2 * 64 = 32 ticks, and 32 ticks are again 1 * 2 * 32 = 64
// samples.
int32_t to_ticks(uint32_t samples, float tick_scale)
{
    return static_cast<int32_t>(std::lrint(tick_scale * 2 * static_cast<float>(samples)));
}

uint32_t to_samples(uint32_t ticks, float time_scale)
{
    return static_cast<uint32_t>(std::lrint(time_scale * 2 * static_cast<float>(ticks)));
}

fboar_ctx* lay_out(zep::Carver& memory, const oamdi_init_info& limits, fboar_output_mask mask)
{
    const oarq_init_info queue_info{mask, limits.max_objects};
    auto* renderer = memory.take<fboar_ctx>();
    void* framer = memory.reserve(zep_omc_int_oamd_framer_query_memory(limits, kQueuedRecords));
    auto* objects = memory.take<oari_obj_input>(limits.max_objects);
    void* queue = memory.reserve(zep_omc_int_oarq_query_memory(queue_info));
    // A measuring pass ends here, with the sizes counted and nothing yet initialised.
    if (!memory.live()) return nullptr;
    renderer->framer = zep_omc_int_oamd_framer_init(limits, kQueuedRecords, kValidityTicks, framer);
    renderer->objects = {objects, limits.max_objects};
    renderer->queue_scratch_size = zep_omc_int_oarq_query_scratch(queue_info);
    renderer->queue = zep_omc_int_oarq_init(queue_info, kRenderSlotSamples, queue);
    return renderer;
}

struct Scratch {
    fboar_gain_matrix object_gains;  // a row per object
    void* queue;
};

Scratch lay_out_scratch(zep::Carver& memory, uint32_t max_objects, uint32_t speakers,
                        size_t queue_size)
{
    return {lay_out_gain_matrix(memory, max_objects, speakers), memory.reserve(queue_size)};
}

// Takes in the update in force at the end of a segment, if it starts inside the segment.
bool fetch_update(fboar_ctx& renderer, uint32_t samples, int32_t ticks)
{
    const oamd_framer& framer = *renderer.framer;
    int32_t start = 0;
    const bool has_update =
        zep_omc_int_oamd_framer_last_update_sample(framer, ticks - 1, kValidityTicks, start);
    // Ticks count from the start of the segment, so a negative start means that the update began
    // earlier. Fetching it again would restart its ramp.
    if (!has_update || start < 0) return false;

    uint32_t ticks_left = 0;
    uint32_t duration = 0;
    renderer.object_count =
        zep_omc_int_oamd_framer_get_metadata(framer, ticks - 1, kValidityTicks, ticks_left,
                                             duration, renderer.program, renderer.objects);
    // What is left at the end of the segment counts from its last slot, the ramp from its first.
    const uint32_t samples_left = to_samples(ticks_left, renderer.time_scale);
    // With 256 samples in the segment and 100 left at its end, the ramp is 256 - 64 + 100 = 292
    // samples long. A finished ramp gives 0 instead of 192. The subtraction cannot wrap, as a
    // segment has at least one slot.
    renderer.ramp_samples = samples_left == 0 ? 0 : samples - kRenderSlotSamples + samples_left;
    return true;
}

void run_segment(fboar_ctx& renderer, uint32_t samples, Scratch& scratch)
{
    const int32_t ticks = to_ticks(samples, renderer.tick_scale);
    const bool update = fetch_update(renderer, samples, ticks);
    // Must follow fetch_update, whose positions count from the segment's start.
    zep_omc_int_oamd_framer_progress_time(*renderer.framer, ticks);

    // Set after the fetch, which may have changed the number of objects.
    scratch.object_gains.row_count = renderer.object_count;
    zep_omc_int_oarq_process(*renderer.queue, renderer.objects.first(renderer.object_count),
                             renderer.program, renderer.ramp_samples, samples / kRenderSlotSamples,
                             update, scratch.object_gains, scratch.queue);
}

void transpose(const fboar_gain_matrix& from, fboar_gain_matrix& to)
{
    to.row_count = from.column_count;
    to.column_count = from.row_count;
    for (uint32_t row = 0; row < to.row_count; ++row) {
        for (uint32_t column = 0; column < to.column_count; ++column) {
            to.rows[row][column] = from.rows[column][row];
        }
    }
}

}  // namespace

size_t zep_omc_int_fboar_query_memory(const oamdi_init_info& limits, fboar_output_mask mask)
{
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, limits, mask); });
}

size_t zep_omc_int_fboar_query_scratch(const oamdi_init_info& limits, fboar_output_mask mask)
{
    return zep::carved_size([&](zep::Carver& memory) {
        lay_out_scratch(memory, limits.max_objects, output_channel_count(mask),
                        zep_omc_int_oarq_query_scratch({mask, limits.max_objects}));
    });
}

fboar_ctx* zep_omc_int_fboar_init(const oamdi_init_info& limits, fboar_output_mask mask,
                                  void* memory, float time_scale)
{
    zep::Carver carver(memory);
    fboar_ctx* renderer = lay_out(carver, limits, mask);
    renderer->speaker_count = output_channel_count(mask);
    renderer->time_scale = time_scale;
    // time_scale must not be zero. A scale of 0.5 makes this 0.5 too, and ticks and samples are
    // then equal.
    renderer->tick_scale = 0.25f / time_scale;
    return renderer;
}

void zep_omc_int_fboar_process(fboar_ctx& renderer, const oamdi_ctx* metadata, uint32_t slot_count,
                               uint32_t offset, fboar_gain_matrix& gains, void* scratch)
{
    if (metadata) {
        zep_omc_int_oamd_framer_add(*renderer.framer, *metadata,
                                    to_ticks(offset, renderer.tick_scale));
    }
    // A call without slots still queues its record, but leaves the gains as they were.
    if (slot_count == 0) return;

    zep::Carver carver(scratch);
    Scratch work = lay_out_scratch(carver, renderer.framer->limits.max_objects,
                                   renderer.speaker_count, renderer.queue_scratch_size);
    // Ends exactly at zero: what is left is a multiple of the slot size, and each segment is at
    // least one slot and no longer than what is left.
    for (uint32_t left = slot_count * kRenderSlotSamples; left > 0;) {
        const uint32_t samples = zep_omc_int_fboar_get_next_endpoint(
            *renderer.framer, left, renderer.tick_scale, renderer.time_scale);
        run_segment(renderer, samples, work);
        left -= samples;
    }
    transpose(work.object_gains, gains);
}

uint32_t zep_omc_int_fboar_get_next_endpoint(const oamd_framer& framer, uint32_t limit,
                                             float tick_scale, float time_scale)
{
    if (limit <= kRenderSlotSamples) return limit;
    // Gains change per slot, so a change inside the first slot cannot shorten the segment; the
    // search starts at the second.
    const int32_t second_slot = to_ticks(kRenderSlotSamples, tick_scale);
    int32_t change = 0;
    if (!zep_omc_int_oamd_framer_get_next_gradient_change(framer, second_slot, change)) {
        return limit;
    }
    // Rounds down to a slot boundary. With ticks equal to samples and a limit of 256, a change at
    // 150 gives 150 / 64 = 2 slots, or 128 samples, and falls into the first slot of the next
    // segment. The clamp needs a limit of at least one slot, which the early return ensures.
    const uint32_t slots = to_samples(change, time_scale) / kRenderSlotSamples;
    return std::clamp(slots * kRenderSlotSamples, kRenderSlotSamples, limit);
}

}  // namespace omc
