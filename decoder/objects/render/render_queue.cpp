/*
 * Turns metadata updates into gains that glide, by driving a gain generator and a gain ramp. On an
 * update, the output rows first receive target gains, and an object is panned again only if it is
 * new or its record or the program has changed. The ramp takes those targets and then writes the
 * gains it reaches into the same rows. The last records, program and object count stay in the
 * context for comparison with the next update.
 */
#include "decoder/objects/render/render_queue.h"

#include <algorithm>
#include <utility>

#include "decoder/objects/render/translator.h"

namespace omc {
namespace {

// The decoder renders every object as a point.
constexpr bool kWithSize = false;
constexpr bool kHeightSnap = false;

// Serves both to measure and to build. While measuring, live() is false and the function returns
// before using any block, so every take and reserve has to stand above that test.
oarq_ctx* lay_out(zep::Carver& memory, const oarq_init_info& info, uint32_t block_size)
{
    const uint32_t speakers = output_channel_count(info.mask);
    auto* queue = memory.take<oarq_ctx>();
    void* generator = memory.reserve(zep_omc_int_omg_query_memory(info.mask, kWithSize));
    void* ramp = memory.reserve(zep_omc_int_ramp_gain_query_mem(info.max_objects, speakers));
    auto* objects = memory.take<oari_obj_input>(info.max_objects);
    if (!memory.live()) return nullptr;
    queue->generator = zep_omc_int_omg_init(info.mask, kWithSize, kHeightSnap, generator);
    queue->ramp = zep_omc_int_ramp_gain_init(info.max_objects, speakers, block_size, ramp, 0);
    queue->objects = objects;
    return queue;
}

void compute_targets(oarq_ctx& queue, std::span<const oari_obj_input> objects,
                     const oari_prog_input& program, const fboar_gain_matrix& targets,
                     void* scratch)
{
    const bool program_changed =
        zep_omc_int_oamd_trans_program_output_compare(program, queue.program);
    queue.program = program;
    // Or-ed in, so that a change outlives updates in which no object is panned. The first object
    // panned afterwards passes it to the generator, and the exchange there clears it for the
    // objects that follow.
    queue.program_is_pending |= program_changed;

    for (uint32_t i = 0; i < objects.size(); ++i) {
        const oari_obj_input& object = objects[i];
        const oari_obj_input before = std::exchange(queue.objects[i], object);
        // A changed count makes the whole list new: going from 3 objects to 4 restarts all four
        // from silence, not just the last.
        const bool is_new =
            objects.size() != queue.object_count || (object.active && !before.active);
        if (is_new) zep_omc_int_ramp_gain_starting_gain_set(i, *queue.ramp, 0);

        const std::span<float> target = targets.row(i);
        if (target.empty()) continue;
        if (!object.active) {
            std::ranges::fill(target, 0.0f);
        } else if (is_new || program_changed ||
                   zep_omc_int_oamd_trans_output_compare(object, before)) {
            zep_omc_int_omg_process(*queue.generator, object, program,
                                    std::exchange(queue.program_is_pending, false), target,
                                    scratch);
        } else {
            // The whole matrix goes to the ramp next, so an unchanged object must put its earlier
            // target back into its row.
            std::copy_n(queue.ramp->target.rows[i], target.size(), target.begin());
        }
    }
}

}  // namespace

size_t zep_omc_int_oarq_query_memory(const oarq_init_info& info)
{
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, info, 0); });
}

size_t zep_omc_int_oarq_query_scratch(const oarq_init_info&)
{
    return zep_omc_int_omg_query_scratch(kWithSize);
}

oarq_ctx* zep_omc_int_oarq_init(const oarq_init_info& info, uint32_t block_size, void* memory)
{
    zep::Carver carver(memory);
    return lay_out(carver, info, block_size);
}

void zep_omc_int_oarq_process(oarq_ctx& queue, std::span<const oari_obj_input> objects,
                              const oari_prog_input& program, uint32_t ramp_samples,
                              uint32_t blocks, bool update, const fboar_gain_matrix& gains,
                              void* scratch)
{
    if (update) {
        // The output's rows hold the targets until the ramp has taken them.
        compute_targets(queue, objects, program, gains, scratch);
        zep_omc_int_ramp_gain_targets_set(gains, ramp_samples, *queue.ramp);
    }
    zep_omc_int_ramp_gain_process(*queue.ramp, gains, blocks);
    // Stored only now because compute_targets needs the previous count.
    queue.object_count = objects.size();
}

}  // namespace omc
