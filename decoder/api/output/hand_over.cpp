/*
 * Prepares the caller's record for a slice and hands finished channels over in it. The record is
 * reset first; later an output is converted in place and its descriptor pointed at the result. An
 * invalid slice takes the same way with zeros.
 */
#include "decoder/api/output/hand_over.h"

#include <algorithm>

#include "decoder/core/pcm/sample_conversion.h"

namespace omc {
namespace {

constexpr int32_t kNotReached = -1;

// The values stay, as they do from one payload to the next.
void mark_without_payload(omc_loudness_mdat& record)
{
    record.valid = record.has_option_code = record.has_type_code = record.has_type_flags = 0;
    std::ranges::fill(record.has_loudness, 0);
    record.source = kNotReached;
}

}  // namespace

void zep_omc_int_init_pt_outparams(omc_out_params& out)
{
    // Starting from an empty record clears every field not set here, so a caller's pointer missing
    // from this list would be lost.
    omc_out_params start{};
    start.obj_buffer = out.obj_buffer;
    start.outputs = out.outputs;
    start.ac3_buffer = out.ac3_buffer;
    start.frame_mdat = out.frame_mdat;
    start.mixdata = out.mixdata;
    std::ranges::copy(out.loudness, start.loudness);
    start.quick_status = out.quick_status;

    start.obj_active_channels = start.obj_out_mode = kNotReached;
    start.obj_status = start.obj_oamd_status = kNotReached;
    start.sample_rate = start.main_acmod = start.assoc_acmod = start.lfe2_slot = kNotReached;
    std::ranges::fill(start.out_acmod, kNotReached);
    std::ranges::fill(start.pym_status, ZEPI_OMC_EMDF_NONE);
    out = start;

    for (omc_loudness_mdat* record : out.loudness) {
        if (record != nullptr) mark_without_payload(*record);
    }
}

void describe_channels(tqs_buffer& descriptor, const omc_chan_desc& pcm)
{
    descriptor.channel_count = pcm.channels;
    descriptor.stride = pcm.stride;
    // For any other type the channel pointers are left as they are.
    if (is_sample_type(descriptor.data_type)) point_channels(descriptor, pcm.data, pcm.samples);
}

void zep_omc_int_set_tqs_buffer_from_bfd(tqs_buffer& descriptor, const omc_chan_desc& pcm)
{
    describe_channels(descriptor, pcm);
    const uint32_t type = descriptor.data_type;
    const size_t count = pcm.sounding().size();
    if (type == TQS_DATA_NATIVE || type == TQS_DATA_FLOAT) return clip_samples(pcm.data, count);

    // For 8 planar channels of 1536 samples, 2 of them silent, 9216 floats become 16-bit values in
    // the space of 4608. The silent channels then start at float 4608, where old floats still lie,
    // hence the fill.
    convert_samples(pcm.data, pcm.data, count, type, Rounding::truncated);
    // At half the size, the silent channels begin where the second half of the floats was.
    if (type == TQS_DATA_INT16 && pcm.is_planar())
        std::fill_n(pcm.data + count / 2, count / 2, 0.0f);
}

void zep_omc_int_handleinvalidtimeslice(const omc_chan_desc& pcm, int output, omc_out_params& out,
                                        zepi_omc_program program)
{
    out.frame_status[program] = ZEPI_OMC_FRAME_ALL_FAILED;
    out.blocks_decoded = 0;
    std::fill_n(pcm.data, pcm.size(), 0.0f);
    zep_omc_int_set_tqs_buffer_from_bfd(out.outputs[output], pcm);
}

}  // namespace omc
