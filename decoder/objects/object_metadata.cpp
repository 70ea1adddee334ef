/*
 * Checks object metadata against the JOC objects of a frame before it may steer the rendering. The
 * parser fills a record and compares its object count with the expected one; take_metadata hands
 * it the spare record and swaps that in on success, together with the time origin.
 */
#include "decoder/objects/object_metadata.h"

#include <bit>
#include <utility>

#include "decoder/objects/oamd/parser/parser.h"
#include "decoder/objects/object_decoder.h"

namespace omc {
namespace {

// The sample of the frame to which a payload without a sample offset refers.
constexpr uint64_t kDefaultTimeOrigin = 1184;

}  // namespace

int32_t zep_omc_int_oamdi_parser(oamdi_ctx& record, const pym_payload* oamd, uint32_t expected,
                                 int32_t& lfe_position)
{
    if (oamd == nullptr ||
        zep_omc_int_oamdi_from_bitstream(record, oamd->size, oamd->bytes) != kOamdOk) {
        return kOamdUnreadable;
    }
    const bool has_lfe = (union_of_beds(record.program) & kBedAnyLfe) != 0;
    // The expected count includes an LFE, so with 16 expected, metadata without one must describe
    // 15 objects.
    if (record.object_count != (has_lfe ? expected : expected - 1)) return kOamdWrongObjectCount;
    const oamd_bed_mask before_lfe = record.program.bed_masks[0] & (kBedFronts | kBedCentre);
    // The position is the number of front and centre bits set in the first bed: three set bits put
    // the LFE at index 3.
    lfe_position = has_lfe ? std::popcount(before_lfe) : kLfeAbsent;
    return kOamdAccepted;
}

int32_t take_metadata(jocd_render& render, const pym_payload& oamd)
{
    const int32_t result =
        zep_omc_int_oamdi_parser(*render.incoming, &oamd, render.object_count, render.lfe_position);
    if (result != kOamdAccepted) return result;
    std::swap(render.metadata, render.incoming);
    const uint64_t origin = oamd.smploffste ? oamd.smploffst : kDefaultTimeOrigin;
    // A frame has 1536 samples in 24 slots, 64 to a slot, so the default origin of 1184 becomes
    // slot 18 with remainder 32.
    render.metadata_slot = static_cast<int64_t>(origin / kSlotSamples);
    render.metadata_remainder = static_cast<uint32_t>(origin % kSlotSamples);
    return kOamdAccepted;
}

}  // namespace omc
