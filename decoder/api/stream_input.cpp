// The entry points that take the byte stream.
#include "decoder/api/input/byte_input.h"
#include "decoder/api/state/parameter_loading.h"

using namespace omc;

int32_t zepi_omc_addbytes(omc_ctx* instance, const uint8_t* bytes, int32_t length, int32_t input,
                          int32_t* consumed, int32_t* complete)
{
    if (instance == nullptr || bytes == nullptr || consumed == nullptr || complete == nullptr ||
        length < 0 || !is_input(input)) {
        return ZEPI_OMC_ERR_ARGUMENT;
    }
    *consumed = *complete = 0;
    // Input 1 would hold frame buffers that input 0 needs, for a slice that nothing decodes.
    if (input == 1 && instance->params.dual_input == 0) return ZEPI_OMC_ERR_UNAVAILABLE;
    tsid_ctx& tsid = instance->inputs[input];
    if (tsid.state != SliceState::collecting) {
        zep_omc_int_omc_loadparams(*instance);
        zep_omc_int_tsid_tsinit(tsid);
    }
    std::span<const uint8_t> rest(bytes, length);
    const int32_t result = collect_frames(tsid, instance->inputs[0], rest);
    *consumed = length - static_cast<int32_t>(rest.size());
    *complete = tsid.state == SliceState::complete;
    return result;
}

int32_t zepi_omc_timeslicecomplete(omc_ctx* instance, int32_t input)
{
    if (instance == nullptr || !is_input(input)) return ZEPI_OMC_ERR_ARGUMENT;
    tsid_ctx& tsid = instance->inputs[input];
    if (resume_collecting(tsid)) collect_unfinished_frame(tsid, instance->inputs[0]);
    return end_stream(tsid) ? ZEPI_OMC_OK : ZEPI_OMC_ERR_FRAME_BUFFER;
}

int32_t zepi_omc_ringout(omc_ctx* instance, int32_t input)
{
    if (instance == nullptr || !is_input(input)) return ZEPI_OMC_ERR_ARGUMENT;
    return ring_out(instance->inputs[input]) ? ZEPI_OMC_OK : ZEPI_OMC_ERR_INVALID_SLICE;
}
