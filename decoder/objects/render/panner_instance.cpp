/*
 * Turns each object of a program into one gain per speaker and returns the norm of those gains.
 * The object's type decides which of three parts does the work: the bed mixer, the object panner
 * or the ISF decoder, all held in the caller's memory. Trims are handed to the first two ahead of
 * time, when the program's metadata changes, while the ISF decoder gets its trim mode with each
 * object.
 */
#include "decoder/objects/render/panner_instance.h"

#include <algorithm>
#include <cmath>

#include "common/carver.h"
#include "decoder/objects/render/base/gain_vector.h"
#include "dsp/primitives/measures.h"

namespace omc {
namespace {

omg_panner_instance* lay_out(zep::Carver& memory, const speaker_config& layout,
                             const TrimClass& trim_class, bool with_size)
{
    auto* instance = memory.take<omg_panner_instance>();
    void* bed_mixer = memory.reserve(zep_omc_int_bed_mixer_query_memory());
    void* object_panner = memory.reserve(zep_omc_int_obj_render_query_memory(layout, with_size));
    void* isf_decoder = memory.reserve(zep_omc_int_isf_decoder_query_memory(layout));
    // While measuring, the claims above are all that is wanted; the parts can be initialised only
    // in real memory.
    if (!memory.live()) return nullptr;
    *instance = {.bed_mixer = zep_omc_int_bed_mixer_init(layout, bed_mixer),
                 .object_panner = zep_omc_int_obj_render_init(layout, with_size, object_panner),
                 .isf_decoder =
                     zep_omc_int_isf_decoder_init(layout, isf_decoder, trim_class.max_automatic_db),
                 .layout = layout,
                 .speaker_count = zep_omc_int_speaker_config_count(layout),
                 .trim_class = trim_class};
    return instance;
}

// Surrounds and heights are never boosted.
ManualTrims manual_trims(const LayoutTrim& trim, const TrimClass& trim_class)
{
    // A trim of +3 dB becomes 0, while one of -3 dB stays. The centre has no such cap, but is
    // trimmed only where the trim class has a phantom centre.
    return {.surround = std::min(kTrimDecibels[trim.surround], 0.0f),
            .height = std::min(kTrimDecibels[trim.height], 0.0f),
            .centre = trim_class.has_phantom_centre ? kTrimDecibels[trim.centre] : 0};
}

// A channel whose speaker is missing becomes a point where that speaker would be.
void bed_channel_gains(const omg_panner_instance& instance, const oari_obj_input& object,
                       const oari_prog_input& program, std::span<float> gains, void* scratch)
{
    const float gain = from_q15(object.gain);
    const std::optional<uint32_t> missing = zep_omc_int_bed_mixer_gains_get(
        *instance.bed_mixer, object.channel_id, gains, object.trim_bypass,
        program.distribute_bed_channels, program.bed_mask, gain);
    // No value means that the mixer's gains stand. Otherwise it names the speaker whose place the
    // point takes, with the same gain and trim bypass as the channel.
    if (!missing) return;
    const oari_obj_input point{
        .type = ObjectType::point,
        .trim_bypass = object.trim_bypass,
        .position = snapped_to_wall(zep_omc_int_A_SPEAKER_CONFIG_SPK_POS[*missing].position),
        .elevation = true};
    zep_omc_int_obj_render_process(*instance.object_panner, point, true, false, gains, scratch,
                                   gain);
}

// The rows of an ISF matrix have unit energy, so the norm is what they are scaled by.
float isf_channel_gains(IsfDecoder& decoder, const oari_obj_input& object, TrimMode trim_mode,
                        std::span<float> gains)
{
    // The format is set again only when the object's type asks for another, so a run of objects of
    // one format sets it once.
    if (decoder.format != isf_format(object.type)) {
        zep_omc_int_isf_decoder_format_set(decoder, object.type);
    }
    const float trim = zep_omc_int_isf_decoder_gains_get(decoder, object.channel_id, gains,
                                                         trim_mode, object.trim_bypass);
    const float gain = from_q15(object.gain) * kObjectGainScale;
    scale_gains(gains, gain);
    // With unit rows the norm is just the product of the two factors, so no sum over the speakers
    // is needed.
    return trim * gain;
}

}  // namespace

size_t panner_instance_memory(const speaker_config& layout, bool with_size)
{
    // An empty trim class will do here, as no claim depends on it.
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, layout, {}, with_size); });
}

omg_panner_instance* zep_omc_int_omg_panner_instance_init(const speaker_config& layout,
                                                          const speaker_config& trim_layout,
                                                          bool with_size, void* memory)
{
    zep::Carver carver(memory);
    // Trims follow `trim_layout`, while the parts and the speaker count follow `layout`; the two
    // may differ.
    omg_panner_instance* instance = lay_out(carver, layout, trim_class_of(trim_layout), with_size);
    // Gives isf_channel_gains a format to compare with. The next call likewise gives the panner
    // and the mixer a trim before the first program arrives.
    zep_omc_int_isf_decoder_format_set(*instance->isf_decoder, ObjectType::first_isf);
    zep_omc_int_omg_panner_program_metadata_set(*instance, {});
    return instance;
}

void zep_omc_int_omg_panner_program_metadata_set(omg_panner_instance& instance,
                                                 const oari_prog_input& program)
{
    // A program with manual trims may still leave this layout's to the renderer.
    const LayoutTrim& own = program.trims[instance.trim_class.config];
    const bool is_manual = program.trim_mode == TrimMode::manual && own.manual;
    // Without manual trims for this layout, the balances passed on below are also the defaults of
    // LayoutTrim, not those of the program.
    const LayoutTrim given = is_manual ? own : LayoutTrim{};
    // A manual program whose entry for this layout is not manual ends up automatic. Mode none
    // stays none, whatever the entry says.
    const bool is_automatic = !is_manual && program.trim_mode != TrimMode::none;

    const ProgramTrim trim{.mode = is_automatic ? TrimMode::automatic : program.trim_mode,
                           .manual = manual_trims(given, instance.trim_class),
                           .max_automatic_db = instance.trim_class.max_automatic_db};
    zep_omc_int_obj_render_program_set(*instance.object_panner, trim, given.listener_balance,
                                       given.top_bottom_balance, program.warp_mode != 0);
    zep_omc_int_bed_mixer_program_set(*instance.bed_mixer, trim);
}

float zep_omc_int_omg_object_gains_get(omg_panner_instance& instance, const oari_obj_input& object,
                                       const oari_prog_input& program, bool program_changed,
                                       std::span<float> gains, void* scratch)
{
    // Has to come before the gains, which the parts work out from the program they were last
    // given.
    if (program_changed) zep_omc_int_omg_panner_program_metadata_set(instance, program);
    // The caller's span must hold at least speaker_count gains; those beyond are left as they are.
    gains = gains.first(instance.speaker_count);
    const float gain = from_q15(object.gain);

    if (!object.active) {
        std::ranges::fill(gains, 0.0f);
    } else if (object.type == ObjectType::bed_channel) {
        bed_channel_gains(instance, object, program, gains, scratch);
    } else if (object.type == ObjectType::mixed_bed_channel) {
        zep_omc_int_bed_mixer_cbi_gains_get(*instance.bed_mixer, object.channel_id, gains,
                                            program.distribute_bed_channels, program.bed_mask,
                                            program.bed_mix, gain);
    } else if (object.type == ObjectType::point || object.type == ObjectType::extended) {
        zep_omc_int_obj_render_process(*instance.object_panner, object, false, false, gains,
                                       scratch, gain);
    } else if (is_isf(object.type)) {
        // Returns early because the norm is already known. The other types have it measured below:
        // gains of 0.6 and 0.8 give 1, and an inactive object gives 0.
        return isf_channel_gains(*instance.isf_decoder, object, program.trim_mode, gains);
    }
    return std::sqrt(tqs::sum_of_squares(gains.data(), instance.speaker_count));
}

}  // namespace omc
