// The element that adds divergence and finer positions to the active dynamic objects.
#include "decoder/objects/oamd/parser/element_readers.h"

namespace omc::oamd {
namespace {

int16_t read_divergence(FieldReader& in, int16_t previous)
{
    const bool diverges = in.flag();
    if (!diverges) return 0;
    const auto& amounts = zep_omc_int_OAMDI_DIV_CODE_TO_AMOUNT;
    switch (in.read(2)) {
        case kDivergenceFromTable: return amounts[zep_omc_int_OAMDI_DIV_TABLE_TO_CODE[in.read(2)]];
        case kDivergenceRepeated: return previous;
        case kDivergenceCoded: return amounts[in.read(6)];
        default: in.skip(6); return 0;
    }
}

int32_t fine_index(int32_t code, int32_t offset)
{
    return kFineStepsPerStep * code + offset + kMaxFineOffset;
}

void refine_position(FieldReader& in, OamdPosition& position)
{
    const bool is_refined = in.flag();
    const uint32_t axes = is_refined ? in.read(3) : 0;
    if (axes == 0) return;

    PositionCodes offsets{};
    for (const Axis axis : {kAxisX, kAxisY, kAxisZ}) {
        if ((axes >> axis & 1) != 0) offsets[axis] = kFineOffsets[in.read(2)];
    }
    PositionCodes codes;
    const uint32_t height_code = zep_omc_int_oamdi_get_signed_pos_codes(position, codes);
    for (const Axis axis : {kAxisX, kAxisY}) {
        position[axis] =
            zep_omc_int_oamd_xy_extp_pos_unsigned_to_q15[fine_index(codes[axis], offsets[axis])];
    }
    const int32_t sign = codes[kAxisZ] < 0 ? -1 : 1;
    const int32_t index = fine_index(height_code, sign * offsets[kAxisZ]);
    const int16_t height = zep_omc_int_oamd_z_extp_pos_unsigned_to_q15[index];
    position[kAxisZ] = static_cast<int16_t>(sign * height);
}

}  // namespace

void read_extension_element(FieldReader& in, oamdi_ctx& record, uint32_t object_count)
{
    if (!in.require(record.elements[kObjectElement].present)) return;

    const bool has_divergence = in.flag();
    if (has_divergence) {
        for_each_placed_block(record, object_count, [&](OamdRenderInfo& render, int16_t previous) {
            render.divergence = read_divergence(in, previous);
        });
    }
    const bool has_extended_precision = in.flag();
    if (has_extended_precision) {
        for_each_placed_block(record, object_count, [&](OamdRenderInfo& render, int16_t) {
            refine_position(in, render.position);
        });
    }
}

}  // namespace omc::oamd
