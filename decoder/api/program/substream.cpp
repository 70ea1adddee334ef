#include "decoder/api/program/substream.h"

namespace omc {

bool take_frame(Substream& stream, omc_frame_desc& frame)
{
    stream.frame = nullptr;
    if (frame.reader == nullptr) return false;
    // A lost frame at the start of a stream has a sound frame's header. There is nothing to repeat
    // yet, so its slice plays silence as long as that header says.
    if (frame.state != kCrc1Failed || frame.has_vouched_header) {
        stream.last_good_bsi = frame.reader->bsi;
        stream.has_good_bsi = true;
    } else if (stream.has_good_bsi) {
        frame.reader->bsi = stream.last_good_bsi;
    } else {
        return false;
    }
    stream.frame = &frame;
    return true;
}

bool is_in_step(const Substream& stream, const Substream& reference)
{
    // The grid has compared only sound frames; the headers that stand in for others count too.
    return stream.frame->coherent && stream.bsi().fscod == reference.bsi().fscod &&
           stream.bsi().numblks == reference.bsi().numblks;
}

uint32_t frame_status(const Substream& stream)
{
    if (stream.frame->state == kCrc1Failed) return ZEPI_OMC_FRAME_FAILED;
    return stream.frame->state == kCrc2Failed ? ZEPI_OMC_FRAME_CRC2_FAILED : ZEPI_OMC_FRAME_GOOD;
}

void decode_frame(Substream& stream, bool has_outputs, omc_out_params& out)
{
    const fmi_frame& frame = *stream.frame->reader;
    // A lost frame is as long as the last good one, even if the front end did not run on that.
    stream.fed->last_block_count = frame.bsi.numblks;
    zep_omc_int_FED_run(*stream.fed, frame);
    stream.frame->done = true;

    if (stream.extractor == nullptr || !has_outputs) return;
    const ExtractionRequest request{.convsync = frame.bsi.convsync,
                                    .crc_good = frame.status == kCrcGood};
    out.pym_status[stream.index] = zep_omc_int_convert_pymd_status(
        zep_omc_int_pymd_process(*stream.fed, frame, *stream.extractor, request));
}

pym_md_set* extracted_metadata(const Substream& stream, const omc_out_params& out)
{
    const bool is_there = out.pym_status[stream.index] == ZEPI_OMC_EMDF_PRODUCED;
    return is_there ? stream.extractor->md_set : nullptr;
}

bool zep_omc_int_identify_bitstream_content(const bsi_info& bsi)
{
    constexpr int kContentTypeMask = 3;
    constexpr int kObjectContent = 1;
    return bsi.addbsie && (bsi.addbsi[0] & kContentTypeMask) == kObjectContent;
}

void run_back_end(bed_ctx& bed, const BackEndRun& run, Output& output)
{
    bed.acmod = run.input_acmod;
    bed_outcfg& layout = bed.controls.output;
    layout.acmod = run.output_acmod;
    layout.channel_count = zep_omc_int_gbl_chanary[run.output_acmod] + layout.has_lfe;

    PerSlot<bed_chout> channels{};
    bed.delay_lines = {};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int target = run.route[slot];
        if (target == kNoSlot) continue;
        bed.delay_lines[slot] = output.overlap[target].data();
        if (output.pcm.data == nullptr) continue;
        channels[slot] = {output.pcm.channel(zep_omc_int_tqs_ch2bc_chmap[target]),
                          output.pcm.stride};
    }
    zep_omc_int_BED_initpcmptrs(bed, channels);
    zep_omc_int_BED_run(bed, run.hook);
}

}  // namespace omc
