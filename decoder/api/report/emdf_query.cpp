// Hands out EMDF containers: those of a decoded slice, or of a watched frame without decoding it.
#include <algorithm>

#include "decoder/api/program/substream.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

int32_t zep_omc_int_extract_pymora_mdat(const pymd_ctx* extractor, omc_pymora_mdat& record)
{
    // An instance without an extractor reports the same as a slice without a container: the status
    // says none, the result is OK, and size and data are left alone.
    record.status = zep_omc_int_convert_pymd_status(extractor != nullptr ? extractor->status
                                                                         : PymdStatus::none);
    if (record.status != ZEPI_OMC_EMDF_PRODUCED) return ZEPI_OMC_OK;
    record.size = static_cast<uint32_t>(extractor->output_size);
    // The size is already in the record, so the caller can see how large the container was
    // although nothing is copied.
    if (record.size > ZEPI_OMC_MAX_EMDF_BYTES) return ZEPI_OMC_ERR_UNAVAILABLE;
    std::ranges::copy(extractor->output(), record.data);
    return ZEPI_OMC_OK;
}

const fmi_frame* watched_frame(const tsid_ctx& tsid)
{
    if (!tsid.watch) return nullptr;
    // An independent substream's number is also its program number, while a watched dependent
    // substream is looked up in program 0.
    const int program = tsid.watch_strmtyp == kIndependentStream ? tsid.watch_substream : 0;
    return tsid.saved[program][slot_of_substream(tsid.watch_strmtyp, tsid.watch_substream)].reader;
}

// It borrows the substream's front end and extractor.
PymdStatus extract_without_decoding(Substream& stream, const fmi_frame& frame)
{
    fed_ctx& fed = *stream.fed;
    pymd_ctx& extractor = *stream.extractor;
    // Cleared first, so that a frame refused for its CRC does not leave the status of an earlier
    // slice behind.
    extractor.status = PymdStatus::none;
    if (frame.status != kCrcGood) return PymdStatus::none;

    stream.frame = nullptr;  // whose block records are about to be overwritten
    // The quick access has no front end run before it, so the header, block count and buffer
    // pointers that it works with are set here by hand.
    fed.bsi = &frame.bsi;
    fed.decoded_blocks = frame.bsi.numblks;
    zep_omc_int_FED_initbufptrs(fed);
    if (zep_omc_int_fed_pymquickaccess(fed.decoded_blocks, frame, fed) != kOk)
        return PymdStatus::none;

    PymdStatus status = zep_omc_int_pymd_process(fed, frame, extractor,
                                                 {.convsync = frame.bsi.convsync, .quick = true});
    if (status == PymdStatus::ready) {
        status = zep_omc_int_pymd_generate_output(extractor, fed, {.quick = true});
    }
    // Runs whether or not the extraction produced anything, but not after the returns above, where
    // the extractor has not started.
    zep_omc_int_pymd_do_posts(extractor, true);
    return status;
}

}  // namespace
}  // namespace omc

int32_t zepi_omc_get_pymora_mdat(const omc_ctx* instance, int32_t extractor,
                                 omc_pymora_mdat* record)
{
    if (instance == nullptr || record == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    // The number is used as an index into the substreams below, so both ends of the range are
    // checked.
    if (extractor < 0 || extractor > ZEPI_OMC_ASSOCIATED_EXTRACTOR)
        return ZEPI_OMC_ERR_MDAT_EXTRACTOR;
    return omc::zep_omc_int_extract_pymora_mdat(instance->substreams()[extractor]->extractor,
                                                *record);
}

int32_t zepi_omc_pymoraquickaccess(omc_ctx* instance, omc_out_params* out)
{
    using namespace omc;
    if (instance == nullptr || out == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    // Set before the early returns, so the caller does not see the result of an earlier call.
    out->quick_status = ZEPI_OMC_EMDF_NONE;
    tsid_ctx& tsid = instance->inputs[0];
    // Must come before the test of the slice state, which it brings up to date.
    zep_omc_int_tsid_pymquick_updatestatus(tsid);
    if (instance->params.dual_input != 0 || tsid.state == SliceState::idle) return ZEPI_OMC_OK;

    const fmi_frame* frame = watched_frame(tsid);
    if (tsid.first_frame().reader == nullptr) {
        // The missing frame is reported in the status of each main output; the call itself still
        // returns OK.
        std::fill_n(out->status, instance->shape.main_outputs, ZEPI_OMC_ERR_INVALID_SLICE);
    } else if (frame == nullptr || instance->main.extractor == nullptr) {
        out->pym_status[ZEPI_OMC_MAIN_EXTRACTOR] = ZEPI_OMC_EMDF_NONE;
    } else {
        out->quick_status =
            zep_omc_int_convert_pymd_status(extract_without_decoding(instance->main, *frame));
    }
    return ZEPI_OMC_OK;
}
