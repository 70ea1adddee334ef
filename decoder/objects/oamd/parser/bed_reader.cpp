// The bed render information element. A level that it does not give keeps its default.
#include "decoder/objects/oamd/element_access.h"
#include "decoder/objects/oamd/parser/element_readers.h"

namespace omc {
namespace oamd {
namespace {

// Returns whether the levels were given.
bool read_stereo_mix(FieldReader& in, uint8_t& centre, uint8_t& surround)
{
    if (!in.flag()) return false;
    centre = kStereoMixCodes[in.read(3)];
    surround = kStereoMixCodes[in.read(3)];
    in.require(surround >= kMixUnity);  // surrounds may not be boosted
    return true;
}

void read_group_mix(FieldReader& in, uint8_t& level)
{
    if (in.flag()) level = kGroupMixCodes[in.read(3)];
}

// One of the two gets a level and the other is muted.
void read_either(FieldReader& in, uint8_t& first, uint8_t& second)
{
    first = second = kMixMuted;
    uint8_t& chosen = in.flag() ? first : second;
    chosen = kGroupMixCodes[in.read(3)];
}

void read_height_mix(FieldReader& in, HeightMix<uint8_t>& mix)
{
    auto& [front, side, rear] = mix.with_rears;
    if (in.flag()) in.check(zep_omc_int_oamdi_bed_render_info_read(in.bits(), front, side, rear));
    if (in.flag()) read_either(in, mix.without_rears.front, mix.without_rears.side);
}

void read_group_mixes(FieldReader& in, const oamdi_bed_object_presence& has, BedMix<uint8_t>& mix)
{
    if (has.wide) read_group_mix(in, mix.wide);
    if (has.rear_surround) read_group_mix(in, mix.rear);
    if (has.top_side) read_height_mix(in, mix.top_side);
    if (has.top_back) read_height_mix(in, mix.top_back);
    if (has.top_front) read_height_mix(in, mix.top_front);
    if (has.top_back || has.top_front) read_group_mix(in, mix.top_to_top_side);
}

}  // namespace

void read_bed_element(FieldReader& in, oamdi_ctx& record)
{
    zep_omc_int_oamdi_set_has_oa_element_bed_object(record, true);
    oamdi_oa_element_bed_object& bed = record.bed;
    bed.active = in.flag();
    if (!bed.active) return;

    const bool has_first = read_stereo_mix(in, bed.mix.centre, bed.mix.surround);
    const bool has_second = read_stereo_mix(in, bed.second_centre, bed.second_surround);
    if (has_first || has_second) bed.stereo_mix_code = in.read<uint8_t>(2);

    const oamdi_bed_object_presence has = zep_omc_int_oamdi_get_bed_object_presence(record);
    if (has.lfe && in.flag()) bed.mix.lfe = in.read<uint8_t>(5);
    if (in.flag()) read_group_mixes(in, has, bed.mix);
}

}  // namespace oamd

uint32_t zep_omc_int_oamdi_bed_render_info_read(tqs_bitbuf& bits, uint8_t& front, uint8_t& side,
                                                uint8_t& rear)
{
    oamd::FieldReader in(bits);
    front = side = rear = kMixMuted;
    const bool goes_to_front = in.flag();
    if (goes_to_front) {
        front = oamd::kGroupMixCodes[in.read(3)];
    } else {
        oamd::read_either(in, side, rear);
    }
    return in.result();
}

}  // namespace omc
