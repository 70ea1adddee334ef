/*
 * Keeps, for each object and speaker, the present gain, the target and the difference to add per
 * block. Setting targets derives the steps from the present gains, and processing then adds them
 * up. The last stretch copies the targets instead, so rounding errors do not outlive a ramp. One
 * countdown serves all objects.
 */
#include "decoder/objects/render/gain_ramp.h"

#include <algorithm>

#include "dsp/simd.h"

namespace omc {
namespace {

ramp_gain_ctx* lay_out(zep::Carver& memory, uint32_t objects, uint32_t speakers)
{
    auto* ramp = memory.take<ramp_gain_ctx>();
    const ramp_gain_ctx matrices{.current = lay_out_gain_matrix(memory, objects, speakers),
                                 .target = lay_out_gain_matrix(memory, objects, speakers),
                                 .step = lay_out_gain_matrix(memory, objects, speakers)};
    if (memory.live()) *ramp = matrices;
    return ramp;
}

}  // namespace

size_t zep_omc_int_ramp_gain_query_mem(uint32_t objects, uint32_t speakers)
{
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, objects, speakers); });
}

ramp_gain_ctx* zep_omc_int_ramp_gain_init(uint32_t objects, uint32_t speakers, uint32_t block_size,
                                          void* memory, float start_gain)
{
    zep::Carver carver(memory);
    ramp_gain_ctx* ramp = lay_out(carver, objects, speakers);
    ramp->block_size = block_size;
    for (uint32_t object = 0; object < objects; ++object) {
        // This only matters as the departure point of the first ramp. Processing before any
        // targets are set counts as arrival and overwrites it with the targets.
        zep_omc_int_ramp_gain_starting_gain_set(object, *ramp, start_gain);
    }
    return ramp;
}

void zep_omc_int_ramp_gain_starting_gain_set(uint32_t object, ramp_gain_ctx& ramp, float gain)
{
    std::ranges::fill(ramp.current.row(object), gain);
}

void zep_omc_int_ramp_gain_targets_set(const fboar_gain_matrix& targets, uint32_t ramp_samples,
                                       ramp_gain_ctx& ramp)
{
    const uint32_t block_size = std::max(ramp.block_size, 1u);
    // With blocks of 32, a ramp of 100 samples takes 4 blocks and each step is a quarter of the
    // way. A length of 0 leaves no blocks, and the next call to process lands on the targets.
    ramp.blocks_left = static_cast<uint32_t>(zep::round_up(ramp_samples, block_size) / block_size);
    const auto share = static_cast<float>(1.0 / std::max(ramp.blocks_left, 1u));

    for (uint32_t object = 0; object < targets.row_count; ++object) {
        std::ranges::copy(targets.row(object), ramp.target.rows[object]);
    }
    // Covers objects that got no new target row too: the countdown has just been restarted for
    // them as well, so their old steps would no longer fit.
    for (uint32_t object = 0; object < ramp.step.row_count; ++object) {
        std::ranges::transform(
            ramp.target.row(object), ramp.current.row(object), ramp.step.rows[object],
            [=](float target, float current) { return (target - current) * share; });
    }
}

void zep_omc_int_ramp_gain_process(ramp_gain_ctx& ramp, const fboar_gain_matrix& out,
                                   uint32_t blocks)
{
    // With 4 blocks left, a call for 3 adds three steps, and the next call for one or more lands
    // on the targets.
    const bool arrives = blocks >= ramp.blocks_left;
    ramp.blocks_left = arrives ? 0 : ramp.blocks_left - blocks;
    const auto steps = static_cast<float>(blocks);

    // Objects without a row in `out` stand still while the shared countdown runs on, so a ramp is
    // even only for objects that are passed throughout.
    for (uint32_t object = 0; object < out.row_count; ++object) {
        const std::span<float> gains = out.row(object);
        float* current = ramp.current.rows[object];
        const float* target = ramp.target.rows[object];
        const float* step = ramp.step.rows[object];
        simd::for_each(gains.size(), [&]<class V>(V, size_t i) {
            const V reached = arrives
                                  ? simd::load<V>(target + i)
                                  : simd::load<V>(current + i) + simd::load<V>(step + i) * steps;
            simd::store(current + i, reached);
            simd::store(&gains[i], reached);
        });
    }
}

}  // namespace omc
