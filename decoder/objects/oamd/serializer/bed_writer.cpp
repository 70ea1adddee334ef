// The bed render information element. A level at its default is left out.
#include "decoder/objects/oamd/element_access.h"
#include "decoder/objects/oamd/serializer/element_writers.h"

namespace omc::oamd {
namespace {

// The member initialisers of the struct are the levels that go unwritten, so changing one changes
// what is left out.
constexpr oamdi_oa_element_bed_object kDefault;

void write_stereo_mix(FieldWriter& out, uint8_t centre, uint8_t surround)
{
    out.require(surround >= kMixUnity);  // surrounds may not be boosted
    out.put_code(kStereoMixCodes, centre, 3);
    out.put_code(kStereoMixCodes, surround, 3);
}

void write_stereo_mixes(FieldWriter& out, const oamdi_oa_element_bed_object& bed)
{
    // Settled before the first pair, which depends on it: when only the mix code differs from its
    // default, the first pair is sent at default levels just to carry the code.
    const bool has_second = bed.second_centre != kDefault.second_centre ||
                            bed.second_surround != kDefault.second_surround;
    // The mix code travels only behind a pair of levels.
    const bool has_first = bed.mix.centre != kDefault.mix.centre ||
                           bed.mix.surround != kDefault.mix.surround ||
                           (!has_second && bed.stereo_mix_code != kDefault.stereo_mix_code);
    if (out.flag(has_first)) write_stereo_mix(out, bed.mix.centre, bed.mix.surround);
    if (out.flag(has_second)) write_stereo_mix(out, bed.second_centre, bed.second_surround);
    if (has_first || has_second) out.put(bed.stereo_mix_code, 2);
}

void write_group_mix(FieldWriter& out, uint8_t level, uint8_t default_level)
{
    // One bit at the default level, four otherwise.
    if (out.flag(level != default_level)) out.put_code(kGroupMixCodes, level, 3);
}

// The syntax has room for only one of the two.
void write_either(FieldWriter& out, uint8_t first, uint8_t second)
{
    out.require(first == kMixMuted || second == kMixMuted);
    // With both muted the flag is false and the second level is sent, so kGroupMixCodes has to
    // hold a code for kMixMuted.
    const bool is_first = out.flag(first != kMixMuted);
    out.put_code(kGroupMixCodes, is_first ? first : second, 3);
}

// At most one target of each set may be unmuted. With rears, a mix to the front takes 5 bits and
// one to the side or rear takes 6, as a further flag tells those two apart.
void write_height_mix(FieldWriter& out, const HeightMix<uint8_t>& mix)
{
    if (out.flag(mix.with_rears != kDefaultHeightMix.with_rears)) {
        const auto& [front, side, rear] = mix.with_rears;
        if (out.flag(front != kMixMuted)) {
            out.require(side == kMixMuted && rear == kMixMuted);
            out.put_code(kGroupMixCodes, front, 3);
        } else {
            write_either(out, side, rear);
        }
    }
    if (out.flag(mix.without_rears != kDefaultHeightMix.without_rears)) {
        write_either(out, mix.without_rears.front, mix.without_rears.side);
    }
}

// Also false when any of the groups is absent, even with all levels at default. A program with
// only top fronts at default then takes 4 bits: the leading flag, two for the height mix and one
// for top_to_top_side.
bool has_all_groups_at_default(const oamdi_bed_object_presence& has, const BedMix<uint8_t>& mix)
{
    return has.wide && has.rear_surround && has.top_side && has.top_back && has.top_front &&
           mix.wide == kDefault.mix.wide && mix.rear == kDefault.mix.rear &&
           mix.top_side == kDefaultHeightMix && mix.top_back == kDefaultHeightMix &&
           mix.top_front == kDefaultHeightMix &&
           mix.top_to_top_side == kDefault.mix.top_to_top_side;
}

// An absent group takes no bits, not even a flag, so a reader has to know the same presence. The
// order of these calls is the order in the stream.
void write_group_mixes(FieldWriter& out, const oamdi_bed_object_presence& has,
                       const BedMix<uint8_t>& mix)
{
    if (has.wide) write_group_mix(out, mix.wide, kDefault.mix.wide);
    if (has.rear_surround) write_group_mix(out, mix.rear, kDefault.mix.rear);
    if (has.top_side) write_height_mix(out, mix.top_side);
    if (has.top_back) write_height_mix(out, mix.top_back);
    if (has.top_front) write_height_mix(out, mix.top_front);
    if (has.top_back || has.top_front) {
        write_group_mix(out, mix.top_to_top_side, kDefault.mix.top_to_top_side);
    }
}

}  // namespace

void write_bed_element(FieldWriter& out, const oamdi_ctx& record)
{
    const oamdi_oa_element_bed_object& bed = record.bed;
    if (!out.flag(bed.active)) return;
    write_stereo_mixes(out, bed);

    const oamdi_bed_object_presence has = zep_omc_int_oamdi_get_bed_object_presence(record);
    // Without an LFE the flag is left out too. The level itself goes out in 5 bits, not through a
    // code table.
    if (has.lfe && out.flag(bed.mix.lfe != kLfeMixAbsent)) out.put(bed.mix.lfe, 5);
    if (out.flag(!has_all_groups_at_default(has, bed.mix))) write_group_mixes(out, has, bed.mix);
}

}  // namespace omc::oamd
