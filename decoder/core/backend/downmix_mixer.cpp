// Applies the downmix matrix to a block.
#include "decoder/core/backend/base/sample_block.h"
#include "decoder/core/backend/downmix.h"
#include "decoder/core/backend/window.h"

namespace omc {
namespace {

using namespace simd;

// The overlap-add works at half of full scale.
constexpr float kToFullScale = 2;

// The octaves that the matrix holds a gain below its value, by output slot and input slot.
constexpr auto zep_omc_int_dnmixtabshift = [] {
    PerSlot<PerSlot<int>> shifts{};
    for (const omc_chan_slot front : {kSlotL, kSlotC, kSlotR}) shifts[front][kSlotLfe] = 2;
    return shifts;
}();

template <class GainAt>
void mix_block(const float* in, float* out, bool adds, GainAt gain_at)
{
    for (size_t i = 0; i < kBlockBins; i += kLanes) {
        const f32v base = adds ? load(out + i) : f32v{};
        store(out + i, clip_to_full_scale(mul_add(gain_at(i), load(in + i), base)));
    }
}

void mix_steadily(const float* in, float* out, bool adds, float gain)
{
    mix_block(in, out, adds, [gain](size_t) { return splat(gain); });
}

void mix_fading(const float* in, float* out, bool adds, float from, float to)
{
    mix_block(in, out, adds, [from, to](size_t i) {
        return mul_add(splat(from - to), load(&zep_omc_int_window2interleaved_f[i]), splat(to));
    });
}

}  // namespace

void zep_omc_int_dmxd_process(omc_chan_slot input, const bed_outcfg& output, const float* samples,
                              const dmxd_ctx& downmix, MixBus& bus)
{
    for (const omc_chan_slot slot : slots_of(output.acmod, output.channel_count)) {
        const float gain = downmix.current[slot][input];
        const float previous = downmix.previous[slot][input];
        float* out = bus.blocks[slot];
        if ((gain == 0 && previous == 0) || out == nullptr) continue;

        const float scale =
            kToFullScale * zep_omc_int_gbl_lshftab[zep_omc_int_dnmixtabshift[slot][input]];
        if (downmix.is_direct) {
            // What an earlier matrix sent to other slots must not replace their own channels.
            if (slot != input) continue;
            mix_steadily(samples, out, false, scale);
        } else if (gain == previous) {
            mix_steadily(samples, out, bus.is_written[slot], scale * gain);
        } else {
            mix_fading(samples, out, bus.is_written[slot], scale * previous, scale * gain);
        }
        bus.is_written[slot] = true;
    }
}

void zep_omc_int_dmxd_clear(const bed_outcfg& output, const MixBus& bus)
{
    for (const omc_chan_slot slot : slots_of(output.acmod, output.channel_count)) {
        if (bus.blocks[slot] != nullptr && !bus.is_written[slot]) clear_block(bus.blocks[slot]);
    }
}

}  // namespace omc
