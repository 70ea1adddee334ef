// The stages that every decoded substream and every output goes through.
#pragma once

#include "decoder/api/state/instance.h"

namespace omc {

// Makes `frame` the substream's frame for this slice, unless it has no buffers, or is damaged and
// no good header has come before it. A lost frame at the start of a stream keeps the header of
// the sound frame that vouched for it; a header that failed its CRC never counts. Returns whether
// it did.
bool take_frame(Substream& stream, omc_frame_desc& frame);

// Whether two substreams with frames have the same sample rate and length.
bool is_in_step(const Substream& stream, const Substream& reference);

// A zepi_omc_frame_status by the frame's CRCs.
uint32_t frame_status(const Substream& stream);

// The front end, then the EMDF extractor if there are outputs to carry its metadata.
void decode_frame(Substream& stream, bool has_outputs, omc_out_params& out);

constexpr uint32_t zep_omc_int_convert_pymd_status(PymdStatus status)
{
    if (status == PymdStatus::ready) return ZEPI_OMC_EMDF_PRODUCED;
    return status == PymdStatus::none ? ZEPI_OMC_EMDF_NONE : ZEPI_OMC_EMDF_FAILED;
}

// The payloads of this slice, or null.
pym_md_set* extracted_metadata(const Substream& stream, const omc_out_params& out);

// Whether the header says that the frame is the bed of object audio.
bool zep_omc_int_identify_bitstream_content(const bsi_info& bsi);

// For each slot of a back end, the slot of the output that it plays, or kNoSlot.
using SlotRoute = PerSlot<int>;
inline constexpr SlotRoute kStraightRoute{kSlotL, kSlotC, kSlotR, kSlotLs, kSlotRs, kSlotLfe};

struct BackEndRun {
    int input_acmod;
    int output_acmod;
    SlotRoute route = kStraightRoute;
    ChannelHook hook = nullptr;
};

void run_back_end(bed_ctx& bed, const BackEndRun& run, Output& output);

}  // namespace omc
