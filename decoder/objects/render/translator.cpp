/*
 * Translates the part of a metadata record that applies at a given tick into the renderer's
 * program and object records. Each query first finds the update in force through update_at and
 * stops if there is none. A full read then translates the program, whose bed mix decides how bed
 * channels are typed, and after it the objects of that update's block. Codes outside their tables
 * are mapped to zero or a limit rather than rejected. Nothing is kept between calls.
 */
#include "decoder/objects/render/translator.h"

#include <algorithm>
#include <optional>

#include "decoder/objects/oamd/element_access.h"

namespace omc {
namespace {

// Leaves head tracking on, since translate_objects inverts the disable flag.
constexpr HeadphoneSetting kWithoutHeadphoneElement{.render_mode = 1, .head_track_disable = false};

// Indexed by the code in the record: code 0 is +3 dB, code 2 is 0 dB and code 8 is -12 dB. From
// code 9 on, entry_or_zero makes the gain 0, which is silence.
constexpr std::array<double, 9> kMixDecibels{3, 1.5, 0, -1.5, -3, -4.5, -6, -9, -12};
constexpr auto kMixGains = zep::ct::table<int32_t, kMixDecibels.size()>(
    [](int code) { return zep::ct::round(decibels_to_q12(kMixDecibels[code])); });
// Falls by 1 dB per code from 5.5 dB, so code 5 is 0.5 dB. The table stops short of kLfeMixAbsent,
// and that code therefore yields 0.
constexpr auto kLfeMixGains = zep::ct::table<int32_t, kLfeMixAbsent>(
    [](int code) { return zep::ct::round(decibels_to_q12(5.5 - code)); });

struct UpdateInForce {
    uint32_t block;
    uint32_t elapsed;
    uint32_t ramp_duration;

    // The minimum keeps the unsigned difference from wrapping: a ramp of 100 has 70 left after 30
    // ticks and 0 after 130.
    uint32_t remaining_ramp() const { return ramp_duration - std::min(elapsed, ramp_duration); }
};

// Updates count in the order of their list: one that has not started hides those behind it.
std::optional<UpdateInForce> update_at(const oamdi_ctx& record, uint32_t position)
{
    const oamdi_md_update_info& timing = zep_omc_int_oamdi_get_md_update_info(record);
    uint32_t started = 0;
    while (started < timing.block_count && timing.start_of(started) <= position) ++started;
    if (started == 0) return std::nullopt;
    // The last update started is the one in force. With starts at 0, 512 and 1024, position 600
    // counts two as started and gives block 1 with 88 ticks elapsed. Where two starts are equal,
    // the later entry wins.
    const uint32_t block = started - 1;
    return UpdateInForce{block, position - timing.start_of(block),
                         timing.updates[block].ramp_duration};
}

// Codes beyond a table stand for 0.
template <class Table>
auto entry_or_zero(const Table& table, uint32_t code)
{
    return code < table.size() ? table[code] : 0;
}

int32_t mix_gain(uint8_t code)
{
    return entry_or_zero(kMixGains, code);
}

HeightMix<int32_t> mix_gains(const HeightMix<uint8_t>& codes)
{
    return {{mix_gain(codes.with_rears.front), mix_gain(codes.with_rears.side),
             mix_gain(codes.with_rears.rear)},
            {mix_gain(codes.without_rears.front), mix_gain(codes.without_rears.side)}};
}

BedMixGains mix_gains(const BedMix<uint8_t>& codes)
{
    return {.centre = mix_gain(codes.centre),
            .surround = mix_gain(codes.surround),
            .lfe = entry_or_zero(kLfeMixGains, codes.lfe),
            .wide = mix_gain(codes.wide),
            .rear = mix_gain(codes.rear),
            .top_side = mix_gains(codes.top_side),
            .top_back = mix_gains(codes.top_back),
            .top_front = mix_gains(codes.top_front),
            .top_to_top_side = mix_gain(codes.top_to_top_side)};
}

// Index 0 is kept for no trim, so real codes move up by one: code 0 becomes 1 and code 3 becomes
// 4. Larger codes stop at the last entry of kTrimDecibels.
uint32_t trim_index(uint32_t code)
{
    return code == kNoTrim ? 0 : std::min<uint32_t>(code + 1, kTrimDecibels.size() - 1);
}

void translate_trims(const oamdi_oa_element_dimensional_trim& trim, oari_prog_input& program)
{
    program.warp_mode = trim.warp_mode <= kWarpFoldSameSide ? trim.warp_mode : 0;
    program.trim_mode = trim_mode_of(trim);
    for (uint32_t i = 0; i < kTrimConfigCount; ++i) {
        // An automatic configuration keeps the defaults of the freshly built program, so nothing
        // of an earlier record shows through.
        if (zep_omc_int_oamdi_dimensional_trim_is_auto(trim.automatic, i)) continue;
        const oamdi_trim_config& config = zep_omc_int_oamdi_get_trim_config_read_only(trim, i);
        program.trims[i] = {.manual = true,
                            .centre = trim_index(config.centre),
                            .surround = trim_index(config.surround),
                            .height = trim_index(config.height),
                            .top_bottom_balance = config.top_bottom_balance,
                            .listener_balance = config.listener_balance};
    }
}

oari_prog_input translate_program(const oamdi_ctx& record)
{
    const oamdi_prog_assign& assignment = zep_omc_int_oamdi_get_prog_assign(record);
    // The default warp mode stands only if the record has no trim element; translate_trims
    // otherwise replaces it.
    oari_prog_input program{.distribute_bed_channels = assignment.distribute_bed_channels,
                            .bed_mask = union_of_beds(assignment),
                            .warp_mode = kDefaultWarpMode};
    const auto* trim = zep_omc_int_oamdi_get_oa_element_dimensional_trim_read_only(record);
    if (trim) translate_trims(*trim, program);

    const auto* bed = zep_omc_int_oamdi_get_oa_element_bed_object_read_only(record);
    // An element that is present but inactive counts as no mix, and its codes are not read.
    program.has_bed_mix = bed && bed->active;
    if (program.has_bed_mix) program.bed_mix = mix_gains(bed->mix);
    return program;
}

// Snap and divergence are for points, so either overrides a size.
void translate_placement(const oamdi_obj_info& info, oari_obj_input& object)
{
    const OamdRenderInfo& render = info.render;
    object.position = render.position;
    object.elevation = render.elevation;
    // Without elevation the height is flattened to 0, whatever the record holds.
    if (!render.elevation) object.position[kAxisZ] = 0;
    object.zone_mask_index = entry_or_zero(kZoneMaskIndices, render.zone);

    if (render.size_mode == SizeMode::point || render.snap || render.divergence > 0) {
        object.type = ObjectType::point;
        object.snap = render.snap;
        object.divergence = render.divergence;
        // Size and priority keep their reset values here. Records that differ only in these unused
        // fields thus compare equal and cause no new panning.
        return;
    }
    object.type = ObjectType::extended;
    for (const Axis axis : {kAxisX, kAxisY, kAxisZ}) {
        // A uniform size is held in the x entry alone and is copied to all three axes.
        object.size[axis] = render.size[render.size_mode == SizeMode::uniform ? kAxisX : axis];
    }
    object.priority_index =
        zep_omc_int_oamdi_round_from_Q15_away_from_zero(info.priority, kPrioritySteps);
}

// `objects` needs room for every entry of the record's object table.
void translate_objects(const oamdi_ctx& record, uint32_t block, bool has_bed_mix,
                       std::span<oari_obj_input> objects)
{
    const auto* trim = zep_omc_int_oamdi_get_oa_element_dimensional_trim_read_only(record);
    const auto* headphone = zep_omc_int_oamdi_get_oa_element_headphone_read_only(record);
    const std::span<const oamdi_obj_md> table = zep_omc_int_oamdi_get_all_obj_md(record);
    uint32_t isf_channels = 0;

    for (uint32_t i = 0; i < table.size(); ++i) {
        const oamdi_obj_info& info = zep_omc_int_oamdi_get_obj_info_blk(record, i, block);
        oari_obj_input& object = objects[i];
        // Clears what the branches below leave unset; leftovers from another object type would
        // make equal objects compare as different.
        zep_omc_int_oamd_trans_output_init(object);
        object.active = !info.not_active;
        object.gain = info.gain;
        object.trim_bypass =
            trim && zep_omc_int_oamdi_dimensional_trim_get_trim_bypass(trim->bypass, i);

        uint32_t headphone_source = i;
        if (table[i].object_class == ObjectClass::bed_channel) {
            object.type = has_bed_mix ? ObjectType::mixed_bed_channel : ObjectType::bed_channel;
            object.channel_id = bed_channel::kL + table[i].bed_channel;
        } else if (table[i].object_class == ObjectClass::isf_channel) {
            const uint32_t format = zep_omc_int_oamdi_get_prog_assign(record).isf_index - 1;
            // Gives all ISF channels the headphone setting of the first. If they are objects 2, 3
            // and 4, the count before each is 0, 1 and 2, so the source is 2 every time. The count
            // must be read before the increment below.
            headphone_source = i - isf_channels;  // all follow the first
            object.type = isf_type(format);
            object.channel_id = first_isf_channel_id(format) + isf_channels++;
        } else {
            translate_placement(info, object);
        }

        const HeadphoneSetting setting =
            headphone ? headphone->get(headphone_source, block) : kWithoutHeadphoneElement;
        object.head_tracking = !setting.head_track_disable;
        object.headphone_mode = std::min(setting.render_mode, kMaxHeadphoneMode);
    }
}

}  // namespace

bool zep_omc_int_oamd_trans_last_update_sample(const oamdi_ctx& record, uint32_t position,
                                               uint32_t& start)
{
    const auto update = update_at(record, position);
    // Position less elapsed time is the start of the block, in ticks from the record's origin.
    if (update) start = position - update->elapsed;
    return update.has_value();
}

bool zep_omc_int_oamd_trans_get_ramp_length_remaining(const oamdi_ctx& record, uint32_t position,
                                                      uint32_t& remaining)
{
    const auto update = update_at(record, position);
    if (update) remaining = update->remaining_ramp();
    // With a ramp of 100 ticks, 100 elapsed still returns true with 0 remaining, while 101 returns
    // false. A ramp of length 0 is true only on its starting tick.
    return update && update->elapsed <= update->ramp_duration;
}

uint32_t zep_omc_int_oamd_trans_read_oamdi(const oamdi_ctx& record, uint32_t position,
                                           uint32_t& remaining_ramp, uint32_t& ramp_duration,
                                           oari_prog_input& program,
                                           std::span<oari_obj_input> objects)
{
    const auto update = update_at(record, position);
    if (!update) return 0;
    remaining_ramp = update->remaining_ramp();
    ramp_duration = update->ramp_duration;
    // Comes before the objects, which need has_bed_mix to choose between plain and mixed bed
    // channels.
    program = translate_program(record);
    translate_objects(record, update->block, program.has_bed_mix, objects);
    return zep_omc_int_oamdi_get_obj_count(record);
}

}  // namespace omc
