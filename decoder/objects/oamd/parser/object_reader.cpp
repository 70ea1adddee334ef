// The object element: the timing of the updates, and every object's state in each of them.
#include <algorithm>
#include <cstdlib>

#include "decoder/objects/oamd/parser/element_readers.h"

namespace omc::oamd {
namespace {

constexpr uint32_t kReservedZone = 7;
constexpr uint32_t kReservedSizeMode = 3;

uint16_t read_sample_offset(FieldReader& in)
{
    switch (in.read(2)) {
        case kOffsetZero: return 0;
        case kOffsetFromTable: return kSampleOffsets[in.read(2)];
        case kOffsetExplicit: return in.read<uint16_t>(5);
        default: in.require(false); return 0;
    }
}

uint16_t read_ramp_duration(FieldReader& in)
{
    const uint32_t code = in.read(2);
    if (code != kOtherRamp) return kCommonRamps[code];
    const bool from_table = in.flag();
    return from_table ? zep_omc_int_OAMDI_RAMP_DURATION_TABLE[in.read(4)] : in.read<uint16_t>(11);
}

void read_timing(FieldReader& in, oamdi_ctx& record)
{
    record.timing.sample_offset = read_sample_offset(in);
    const uint32_t block_count = read_block_count(in, record);
    for (uint32_t block = 0; block < block_count; ++block) {
        record.timing.updates[block].offset_factor = in.read<uint16_t>(6);
        record.timing.updates[block].ramp_duration = read_ramp_duration(in);
    }
}

// The info blocks of one object, each of which may refer to the one before it.
class ObjectReader {
public:
    ObjectReader(FieldReader& in, oamdi_ctx& record, uint32_t object)
        : in_(in),
          object_(record.objects[object]),
          previous_object_(object > 0 ? &record.objects[object - 1] : nullptr)
    {
    }

    void read_block(uint32_t block)
    {
        oamdi_obj_info& info = object_.blocks[block];
        info.not_active = in_.flag();
        read_basic_info(info, block);
        read_render_info(info, block);
        const bool has_additional_data = in_.flag();
        if (has_additional_data) in_.skip_bytes(in_.read(4) + 1);
    }

private:
    uint32_t read_status(bool is_given, uint32_t block)
    {
        if (!is_given) return kInfoDefault;
        return block == 0 ? kInfoFull : in_.read(2);
    }

    void read_basic_info(oamdi_obj_info& info, uint32_t block)
    {
        const uint32_t status = read_status(!info.not_active, block);
        const bool builds_on_previous = status == kInfoRepeated || status == kInfoPartial;
        info.gain = builds_on_previous ? object_.blocks[block - 1].gain : int16_t{0};
        info.priority = builds_on_previous ? object_.blocks[block - 1].priority : uint16_t{0};
        if (status == kInfoDefault || status == kInfoRepeated) return;

        const uint32_t flags = status == kInfoFull ? kAllBasicInfo : in_.read(2);
        if (flags & kHasGain) info.gain = read_gain(block);
        if (flags & kHasPriority) info.priority = read_priority();
    }

    int16_t read_gain(uint32_t block)
    {
        switch (in_.read(2)) {
            case kGainUnity: return kQ12One;
            case kGainMuted: return 0;
            case kGainCoded:
                return zep_omc_int_OAMDI_GAIN_CODE_TO_Q12[kUnityGainIndex +
                                                          gain_code_decibels(in_.read<int>(6))];
            default:  // an inactive object has gain 0
                return previous_object_ ? previous_object_->blocks[block].gain : int16_t{kQ12One};
        }
    }

    uint16_t read_priority()
    {
        const bool is_default = in_.flag();
        return is_default ? uint16_t{kQ15Max} : zep_omc_int_oamd_priority_Q15[in_.read(5)];
    }

    void read_render_info(oamdi_obj_info& info, uint32_t block)
    {
        OamdRenderInfo& render = info.render;
        const bool is_placed = !info.not_active && object_.object_class == ObjectClass::dynamic;
        const uint32_t status = read_status(is_placed, block);
        if (status == kInfoDefault) {
            render = kDefaultRenderInfo;
            codes_ = kDefaultPositionCodes;
            return;
        }
        if (status != kInfoFull) render = object_.blocks[block - 1].render;
        if (status == kInfoRepeated) return;

        const uint32_t flags = status == kInfoFull ? kAllRenderInfo : in_.read(4);
        if (flags & kHasPosition) render.position = read_position(block);
        if (flags & kHasZone) read_zone(render);
        if (flags & kHasSize) read_size(render);
        if (flags & kHasScreen) read_screen(render);
        render.snap = in_.flag();
    }

    OamdPosition read_position(uint32_t block)
    {
        const bool is_differential = block > 0 && in_.flag();
        if (is_differential) {
            for (int32_t& code : codes_) code += kPositionDifferences[in_.read(3)];
        } else {
            codes_[kAxisX] = in_.read<int32_t>(6);
            codes_[kAxisY] = in_.read<int32_t>(6);
            const int32_t sign = in_.flag() ? 1 : -1;
            codes_[kAxisZ] = sign * in_.read<int32_t>(4);
        }
        skip_distance();

        auto& [x, y, z] = codes_;
        x = std::clamp(x, 0, kXySteps);
        y = std::clamp(y, 0, kXySteps);
        z = std::clamp(z, -kZSteps, kZSteps);
        const int16_t height = zep_omc_int_oamd_4bit_unsigned_to_oari_Q15[std::abs(z)];
        return {zep_omc_int_oamd_6bit_unsigned_to_oari_Q15[x],
                zep_omc_int_oamd_6bit_unsigned_to_oari_Q15[y],
                static_cast<int16_t>(z < 0 ? -height : height)};
    }

    void skip_distance()
    {
        const bool has_distance = in_.flag();
        const bool is_finite = has_distance && !in_.flag();
        if (is_finite) in_.skip(4);
    }

    void read_zone(OamdRenderInfo& render)
    {
        render.zone = in_.read<uint8_t>(3);
        if (render.zone == kReservedZone) render.zone = 0;
        render.elevation = in_.flag();
    }

    void read_size(OamdRenderInfo& render)
    {
        const uint32_t mode = in_.read(2);
        render.size_mode =
            mode == kReservedSizeMode ? SizeMode::point : static_cast<SizeMode>(mode);
        for (uint32_t axis = 0; axis < dimension_count(render.size_mode); ++axis) {
            render.size[axis] = zep_omc_int_oamd_5bit_to_oari_Q15[in_.read(5)];
        }
    }

    void read_screen(OamdRenderInfo& render)
    {
        render.screen_reference = in_.flag();
        render.screen_factor = 0;
        if (!render.screen_reference) return;
        const int32_t factor = (in_.read<int32_t>(3) + 1) * kScreenFactorStep;
        render.screen_factor = static_cast<uint16_t>(std::min(factor, kQ15Max));
        render.depth_factor = in_.read<uint8_t>(2);
    }

    FieldReader& in_;
    const oamdi_obj_md& object_;
    const oamdi_obj_md* previous_object_;
    PositionCodes codes_{};  // of the latest block
};

}  // namespace

void read_object_element(FieldReader& in, oamdi_ctx& record, uint32_t object_count)
{
    read_timing(in, record);
    const bool has_reserved_value = !in.flag();
    if (has_reserved_value) record.reserved_value = in.read(5);

    for (uint32_t object = 0; object < object_count && in.ok(); ++object) {
        ObjectReader reader(in, record, object);
        for (uint32_t block = 0; block < record.timing.block_count; ++block) {
            reader.read_block(block);
        }
    }
}

}  // namespace omc::oamd
