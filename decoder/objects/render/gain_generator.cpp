/*
 * Pans one object through the instance for the output layout, or through a second, wider instance
 * whose rear pair is then folded into the surrounds. The memory query and the init run the same
 * layout routine, so the two agree on size and placement. The program record picks the path on
 * each call, and both paths deliver gains in the order of the main layout. Width gains come from
 * the main instance alone.
 */
#include "decoder/objects/render/gain_generator.h"

#include <algorithm>

#include "common/carver.h"

namespace omc {
namespace {

using namespace speaker;

omg_ctx* lay_out(zep::Carver& memory, fboar_output_mask mask, bool with_size, bool height_snap)
{
    const speaker_config layout = zep_omc_int_speaker_config_init(mask, height_snap);
    const auto add_instance = [&](const speaker_config& speakers, bool has_size) {
        void* block = memory.reserve(panner_instance_memory(speakers, has_size));
        // A measuring run only counts the block; an instance is built once there is memory behind
        // it.
        return memory.live()
                   ? zep_omc_int_omg_panner_instance_init(speakers, layout, has_size, block)
                   : nullptr;
    };
    auto* generator = memory.take<omg_ctx>();
    omg_ctx instances{.main = add_instance(layout, with_size)};
    if (zep_omc_int_speaker_config_enable_warping(layout)) {
        // The wide instance has no size support, so an extended object that takes the folding path
        // is panned as a point.
        instances.warping =
            add_instance(zep_omc_int_speaker_config_init(mask | kOutputRears, height_snap), false);
    }
    if (memory.live()) *generator = instances;
    return generator;
}

// From the warping layout to the main one, which has the surrounds but not the rear pair.
void fold_rears(const omg_ctx& generator, const SpeakerGains& wide, uint32_t warp_mode,
                std::span<float> gains)
{
    // The squares of 0.8660254 and 0.5 add up to 1, so a rear speaker that plays alone keeps its
    // power when it is split over both surrounds.
    const auto [same_side, other_side] =
        warp_mode == kWarpFoldSameSide ? PairGains{1, 0} : PairGains{0.8660254f, 0.5f};
    // Looked up in the wide layout but used in the main one. This holds as long as the surrounds
    // come before the rears, because only the entries behind the rears change places.
    const int32_t ls = zep_omc_int_speaker_config_index_find(generator.warping->layout, kLs);
    const int32_t lrs = zep_omc_int_speaker_config_index_find(generator.warping->layout, kLrs);
    const float left = wide[lrs];
    const float right = wide[lrs + 1];

    // Closes the gap left by the rears. With lrs at 6 and ten wide speakers, 0 to 5 stay and 8 and
    // 9 move to 6 and 7. The surrounds must be copied before the rears are added to them.
    std::copy_n(wide.begin(), lrs, gains.begin());
    std::copy(wide.begin() + lrs + 2, wide.begin() + generator.warping->speaker_count,
              gains.begin() + lrs);
    gains[ls] += same_side * left + other_side * right;
    gains[ls + 1] += other_side * left + same_side * right;
}

}  // namespace

size_t zep_omc_int_omg_query_memory(fboar_output_mask mask, bool with_size)
{
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, mask, with_size, false); });
}

size_t zep_omc_int_omg_query_scratch(bool with_size)
{
    return zep_omc_int_obj_render_query_scratch(with_size);
}

omg_ctx* zep_omc_int_omg_init(fboar_output_mask mask, bool with_size, bool height_snap,
                              void* memory)
{
    zep::Carver carver(memory);
    return lay_out(carver, mask, with_size, height_snap);
}

float zep_omc_int_omg_process(omg_ctx& generator, const oari_obj_input& object,
                              const oari_prog_input& program, bool program_changed,
                              std::span<float> gains, void* scratch)
{
    const bool folds = generator.warping && !generator.main->layout.has(kCb) &&
                       program.warp_mode >= kWarpFoldAcross;
    if (!folds) {
        return zep_omc_int_omg_object_gains_get(*generator.main, object, program, program_changed,
                                                gains, scratch);
    }

    SpeakerGains wide{};
    // Only the instance in use hears of a program change. The choice rests on the fixed layouts
    // and the program's warp mode, so it can switch only together with the program. The norm
    // returned is that of the wide gains, before the fold.
    const float norm = zep_omc_int_omg_object_gains_get(*generator.warping, object, program,
                                                        program_changed, wide, scratch);
    fold_rears(generator, wide, program.warp_mode, gains);
    return norm;
}

void zep_omc_int_omg_width_gains_get(omg_ctx& generator, const oari_obj_input& object,
                                     const oari_prog_input* program, bool program_changed,
                                     std::span<float> gains, void* scratch)
{
    omg_panner_instance& instance = *generator.main;
    if (program && program_changed) zep_omc_int_omg_panner_program_metadata_set(instance, *program);
    // Entries beyond the speaker count are left untouched.
    gains = gains.first(instance.speaker_count);
    if (object.active && object.type == ObjectType::extended) {
        zep_omc_int_obj_render_process(*instance.object_panner, object, false, true, gains, scratch,
                                       from_q15(object.gain));
    } else {
        std::ranges::fill(gains, 0.0f);
    }
}

uint32_t zep_omc_int_omg_speaker_count_get(const omg_ctx& generator)
{
    return generator.main->speaker_count;
}

Position zep_omc_int_omg_speaker_position_get(const omg_ctx& generator, uint32_t channel)
{
    return from_q15(zep_omc_int_speaker_config_position_get(generator.main->layout, channel));
}

}  // namespace omc
