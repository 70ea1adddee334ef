// The entry point that decodes a time slice.
#include <algorithm>

#include "common/denormal_guard.h"
#include "decoder/api/output/hand_over.h"
#include "decoder/api/program/programs.h"
#include "decoder/api/program/substream.h"
#include "decoder/api/report/slice_report.h"
#include "decoder/api/state/buffers.h"
#include "decoder/api/state/parameter_loading.h"

namespace omc {
namespace {

void advance_inputs(omc_ctx& instance)
{
    const bool is_dual = instance.params.dual_input != 0;
    const bool uses_both = is_dual && instance.associated_index == 0;
    if (is_dual && !uses_both) zep_omc_int_tsid_sysreset(1, instance.inputs[1]);
    zep_omc_int_tsid_updatestatus(std::span(instance.inputs).first(uses_both ? kInputCount : 1));
}

// A substream that this slice does not decode must not show the frame or metadata of an earlier
// one.
void forget_last_slice(omc_ctx& instance)
{
    for (Substream* stream : instance.substreams()) {
        stream->frame = nullptr;
        if (stream->extractor != nullptr) stream->extractor->status = PymdStatus::none;
    }
}

// The object decoder needs the bed as it was coded.
bool can_feed_objects(const omc_ctx& instance)
{
    return instance.outputs[0].mode == ZEPI_OMC_OUTMODE_AS_CODED &&
           instance.params.outputs[0].lfe_on != 0;
}

void end_back_ends(std::span<Output> outputs)
{
    for (Output& output : outputs) {
        if (output.bed != nullptr) zep_omc_int_BED_end_stream(*output.bed);
    }
}

// Concealing the frames that the end of a stream repeats, its back ends play out their overlap.
void end_ended_streams(omc_ctx& instance)
{
    if (instance.inputs[0].rings_out) {
        end_back_ends(instance.main_outputs());
        if (instance.dependent_bed != nullptr) zep_omc_int_BED_end_stream(*instance.dependent_bed);
    }
    const int associated_input = instance.params.dual_input != 0 ? 1 : 0;
    if (instance.inputs[associated_input].rings_out) end_back_ends(instance.associated_outputs());
}

void decode_slice(omc_ctx& instance, omc_out_params& out)
{
    end_ended_streams(instance);
    zep_omc_int_mainprogram_process(instance, out);
    const bool assoc_ready = zep_omc_int_assocprogram_process(instance, out);
    zep_omc_int_derive_process_mdat(instance, out, assoc_ready);
    zep_omc_int_process_pymora_data(instance, out, assoc_ready);
}

}  // namespace
}  // namespace omc

int32_t zepi_omc_processtimeslice(omc_ctx* instance, omc_out_params* out)
{
    using namespace omc;
    if (instance == nullptr || out == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    const zep::DenormalGuard guard;
    zep_omc_int_init_pt_outparams(*out);
    advance_inputs(*instance);
    forget_last_slice(*instance);

    tsid_ctx& main_input = instance->inputs[0];
    const bool has_frame = take_frame(instance->main, main_input.first_frame());
    const int blocks = has_frame ? instance->main.bsi().numblks : kMaxBlocks;
    if (const int32_t error = attach_buffers(*instance, *out, blocks * kBlockBins)) return error;
    if (instance->objects != nullptr && !can_feed_objects(*instance)) {
        // A layout that would put this right must not wait for a slice that fades out.
        instance->outputs[0].layout_changed = false;
        return ZEPI_OMC_ERR_UNSUPPORTED;
    }

    instance->has_started = true;
    zep_omc_int_omc_switchparams(*instance);
    out->begun_before_input = main_input.first_before_input ? 1 : 0;
    if (has_frame) {
        decode_slice(*instance, *out);
    } else if (main_input.state != SliceState::idle) {
        std::fill_n(out->status, instance->shape.main_outputs, ZEPI_OMC_ERR_INVALID_SLICE);
    }
    return ZEPI_OMC_OK;
}
