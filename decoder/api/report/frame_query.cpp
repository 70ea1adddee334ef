// Reports the header, the audio blocks or the auxiliary data of one frame.
#include <algorithm>

#include "decoder/api/report/bsi_record.h"
#include "decoder/api/state/instance.h"

namespace omc {
namespace {

// Tests run from the least known frame to the usable one, and after OK the reader can be used
// without a null test. The header is given out despite a failed second CRC, whereas audio blocks
// and auxiliary data are refused.
int32_t check_frame(const omc_frame_desc* frame, bool needs_second_crc)
{
    if (frame == nullptr) return ZEPI_OMC_ERR_UNAVAILABLE;
    if (!zep_omc_int_frmd_ispresent(*frame)) return ZEPI_OMC_ERR_MDAT_NO_FRAME;
    if (frame->state == kCrc1Failed || (frame->state == kCrc2Failed && needs_second_crc)) {
        return ZEPI_OMC_ERR_MDAT_CRC;
    }
    return frame->reader != nullptr ? ZEPI_OMC_OK : ZEPI_OMC_ERR_MDAT_NOT_KEPT;
}

int32_t zep_omc_int_extract_bsi_mdat(const omc_frame_desc* frame, omc_bsi_mdat& record)
{
    // Relies on ZEPI_OMC_OK being 0: any other result is passed on and the record is left as it
    // was.
    if (const int32_t error = check_frame(frame, false)) return error;
    fill_bsi_record(frame->reader->bsi, record);
    return ZEPI_OMC_OK;
}

void fill_block_record(const fed_ctx& fed, const fed_blk& block, omc_audblk_mdat& record)
{
    const auto range_word = [](const DrcWord& word) {
        // The word is reported doubled, so 20 becomes 40; a block without one gives -1.
        return carried_if(word.dynrnge, 2 * word.dynrng);
    };
    const bool is_dual_mono = fed.bsi->acmod == kAcmodDualMono;
    // AC-3 has the skip fields in every block, E-AC-3 only if the audio frame header announces
    // them.
    const bool has_skip_fields = !fed.bsi->is_eac3() || fed.audfrm.skipflde;
    record = {.dynrnge = block.drc[0].dynrnge,
              .dynrng2e = carried_if(is_dual_mono, block.drc[1].dynrnge),
              .dynrng = range_word(block.drc[0]),
              .dynrng2 = carried_if(is_dual_mono, range_word(block.drc[1])),
              .skipflde = has_skip_fields,
              .skiple = carried_if(has_skip_fields, block.skiple),
              .skipl = carried_if(has_skip_fields && block.skiple, block.skipl),
              .skipfld = {}};
    // Reading from a copy leaves the block's cursor in place, so the same block can be queried
    // again.
    bs_cursor cursor = block.skip_cursor;
    // Without a skip field skipl is -1 and the loop does not run.
    for (int i = 0; i < record.skipl; ++i) record.skipfld[i] = static_cast<uint8_t>(cursor.read(8));
}

int32_t zep_omc_int_extract_audblk_mdat(const omc_ctx& instance, const omc_frame_desc* frame,
                                        omc_audblk_mdat* records)
{
    // Tested before the frame, so a busy converter gives this answer even for an unknown frame.
    if (instance.converter != nullptr && instance.converter->status != kSetIdle) {
        return ZEPI_OMC_ERR_MDAT_CONVERTING;
    }
    if (const int32_t error = check_frame(frame, true)) return error;
    for (const Substream* stream : instance.substreams()) {
        // The block records belong to the front end, so they match the frame only while a
        // substream still points to it. The quick EMDF access clears that pointer before it
        // overwrites them, and such a frame ends up as not kept.
        if (stream->frame != frame || !frame->done || stream->fed->decoded_blocks == 0) continue;
        const fed_ctx& fed = *stream->fed;
        for (int block = 0; block < fed.decoded_blocks; ++block) {
            // Records are filled from 0 whatever the start block: with start_block 2 and 3 decoded
            // blocks, blocks 2 to 4 go to records 0 to 2. The caller needs room for all decoded
            // blocks.
            fill_block_record(fed, fed.blocks[fed.start_block + block], records[block]);
        }
        return ZEPI_OMC_OK;
    }
    return ZEPI_OMC_ERR_MDAT_NOT_KEPT;
}

int32_t zep_omc_int_extract_auxdata_mdat(const omc_frame_desc* frame, omc_auxdata_mdat& record)
{
    if (const int32_t error = check_frame(frame, true)) return error;
    // The first word is the length in bits, and the data follow it.
    std::array<uint16_t, 1 + sizeof record.auxdata / 2> values{};
    const int result = read_frame_parameter(*frame, kParamAuxData, values);
    record.present = result == kFmiOk;
    record.auxdatal = carried_if(result == kFmiOk, values[0]);
    // Other failures return OK with present 0; the length is then -1, so the loop below copies
    // nothing.
    if (result == kFmiIncomplete) return ZEPI_OMC_ERR_FRAME_BUFFER;

    bs_cursor cursor;
    // Starts one word in, past the length.
    zep_omc_int_bsod_init(values, kWordBits, cursor);
    // Rounds up to whole bytes: 20 bits give 3 bytes, the last with 4 bits from beyond the length.
    for (int i = 0; 8 * i < record.auxdatal; ++i) {
        record.auxdata[i] = static_cast<uint8_t>(cursor.read(8));
    }
    return ZEPI_OMC_OK;
}

}  // namespace
}  // namespace omc

int32_t zepi_omc_getframe_mdat(const omc_ctx* instance, uint32_t frame_id, uint32_t kind,
                               void* record)
{
    using namespace omc;
    if (instance == nullptr || record == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    // The result goes on unchecked, since check_frame has an answer for a null frame.
    const omc_frame_desc* frame = zep_omc_int_tsid_getframe(frame_id, instance->inputs);
    // The kind alone decides what the untyped record is taken for, so the caller must pass the
    // matching type, and for audio blocks an array.
    switch (kind) {
        case ZEPI_OMC_MDAT_BSI:
            return zep_omc_int_extract_bsi_mdat(frame, *static_cast<omc_bsi_mdat*>(record));
        case ZEPI_OMC_MDAT_AUDBLK:
            return zep_omc_int_extract_audblk_mdat(*instance, frame,
                                                   static_cast<omc_audblk_mdat*>(record));
        case ZEPI_OMC_MDAT_AUXDATA:
            return zep_omc_int_extract_auxdata_mdat(frame, *static_cast<omc_auxdata_mdat*>(record));
        default: return ZEPI_OMC_ERR_MDAT_KIND;
    }
}
