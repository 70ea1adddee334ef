// The element that adds divergence and finer positions to the active dynamic objects.
#include <algorithm>

#include "decoder/objects/oamd/serializer/element_writers.h"

namespace omc::oamd {
namespace {

PositionCodes fine_offsets_of(const OamdPosition& position)
{
    PositionCodes codes;
    PositionCodes offsets;
    zep_omc_int_oamdi_position_codes_get(position, codes, offsets);
    return offsets;
}

// Takes 1 bit for no divergence, 3 for a repeated one, 5 for a table entry and 9 for a full code,
// and tries them in that order.
void write_divergence(FieldWriter& out, int16_t divergence, int16_t previous)
{
    if (!out.flag(divergence != 0)) return;
    const int32_t amount = std::min<int32_t>(divergence, kQ15Half);
    if (amount == previous) return out.put(kDivergenceRepeated, 2);

    const uint32_t code = nearest_divergence_code(amount);
    const auto index = code_of(zep_omc_int_OAMDI_DIV_TABLE_TO_CODE, code);
    out.put(index ? kDivergenceFromTable : kDivergenceCoded, 2);
    out.put(index.value_or(code), index ? 2 : 6);
}

void write_fine_offsets(FieldWriter& out, const PositionCodes& offsets)
{
    if (!out.flag(offsets != PositionCodes{})) return;
    // The flags run z, y, x, but the offsets follow as x, y, z. Offsets of 1, 0 and -1 give flags
    // 1, 0, 1 and two codes, 8 bits with the leading flag.
    for (const Axis axis : {kAxisZ, kAxisY, kAxisX}) out.flag(offsets[axis] != 0);
    for (const int32_t offset : offsets) {
        if (offset != 0) {
            out.put_code(kFineOffsets, std::clamp(offset, -kMaxFineOffset, kMaxFineOffset), 2);
        }
    }
}

}  // namespace

// Looks at the same placed blocks that the writer visits, so a flag is set only when some block
// has something to add. Without an object element both stay false.
Extensions find_extensions(const oamdi_ctx& record, bool extended_precision)
{
    Extensions found;
    if (!record.elements[kObjectElement].present) return found;
    for_each_placed_block(record, record.object_count, [&](const OamdRenderInfo& render, int16_t) {
        found.divergence |= render.divergence != 0;
        found.fine_positions |=
            extended_precision && fine_offsets_of(render.position) != PositionCodes{};
    });
    return found;
}

void write_extension_element(FieldWriter& out, const oamdi_ctx& record, Extensions extensions)
{
    // Once this is set, every placed block writes at least a flag of its own, even without
    // divergence.
    if (out.flag(extensions.divergence)) {
        for_each_placed_block(record, record.object_count,
                              [&](const OamdRenderInfo& render, int16_t previous) {
                                  write_divergence(out, render.divergence, previous);
                              });
    }
    // This is a second pass, because the divergences of all blocks come before the first fine
    // offset.
    if (out.flag(extensions.fine_positions)) {
        for_each_placed_block(record, record.object_count,
                              [&](const OamdRenderInfo& render, int16_t) {
                                  write_fine_offsets(out, fine_offsets_of(render.position));
                              });
    }
}

}  // namespace omc::oamd
