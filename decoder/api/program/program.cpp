/*
 * Takes a program's independent substream through the front end, the back end of each output, the
 * limiter and the loudness stage. The order matters: the back ends need the decoded frame, the
 * limiter needs their samples, and the loudness stage needs the EMDF status that decoding reports.
 * Handing the samples over is a separate step, which is left to the caller of the whole sequence.
 */
#include "decoder/api/program/program.h"

#include <algorithm>

#include "decoder/api/output/channel_map.h"
#include "decoder/api/output/hand_over.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

// The channels up to the last one that the output's layout can have.
int width_of_layout(const Output& output)
{
    if (uses_dependent_substream(output.mode)) return kMaxOutputChannels;
    const bool is_stereo =
        output.mode == ZEPI_OMC_OUTMODE_LT_RT || output.mode == ZEPI_OMC_OUTMODE_2_0;
    // A stereo layout with an LFE still needs the full slot count, because the LFE lies beyond the
    // first two channels.
    return is_stereo && !output.lfe_on ? 2 : kSlotCount;
}

// The channels of the last slice's layout are still in the limiter stage's delay.
void mark_silent_channels(Output& output)
{
    const int width = width_of_layout(output);
    // With 8 channels and a change of width from 6 to 2, this slice has 2 silent channels and the
    // next one has 6. The delayed samples of the old layout thus still come out.
    output.pcm.silent_channels = output.pcm.channels - std::max(width, output.last_width);
    output.last_width = width;
}

}  // namespace

void Program::decode() const
{
    out.frame_status[id] = frame_status(stream);
    decode_frame(stream, !outputs.empty(), out);
    // The outputs of the main program come first in the array, so those of the associated program
    // start at main_outputs.
    const int first_output = id == ZEPI_OMC_MAIN_PROGRAM ? 0 : instance.shape.main_outputs;
    // The error is noted on the program's first output and does not stop the later stages.
    if (is_error(stream.fed->decode_result)) out.status[first_output] = ZEPI_OMC_ERR_UNAVAILABLE;
}

void Program::play(Output& output) const
{
    run_back_end(*output.bed, {stream.bsi().acmod, acmod_of_output(output.mode)}, output);
    out.chanmap[instance.index_of(output)] =
        zep_omc_int_derive_outputmap(*output.bed, output.lfe_on);
}

void Program::limit_outputs() const
{
    for (Output& output : outputs) {
        bed_ctx& bed = *output.bed;
        // A skipped output also keeps its last_width and previous_drc_mode, which then still
        // describe the last slice that was limited.
        if (output.limiter_stage.limiter == nullptr || bed.blocks_out == 0) continue;
        mark_silent_channels(output);
        zep_omc_int_apply_output_limiter(output.limiter_stage, output.pcm,
                                         bed.blocks_out * kBlockBins, stream.bsi().sample_rate(),
                                         bed.controls.drc.mode, bed.previous_drc_mode);
        bed.previous_drc_mode = bed.controls.drc.mode;
    }
}

void Program::read_loudness(bool is_altered) const
{
    if (stream.extractor == nullptr || outputs.empty()) return;
    const bsi_info& bsi = stream.bsi();
    const bool is_main = id == ZEPI_OMC_MAIN_PROGRAM;
    pym_md_set* second_set = is_main ? extracted_metadata(instance.dependent, out) : nullptr;
    // The acmod numbers are compared directly: 3/2 is 7 and 2/0 is 2, so 7 > 2 counts as a
    // downmix.
    const bool is_downmix = bsi.acmod > acmod_of_output(outputs.front().mode);
    const LoudnessInput input{.not_applicable = is_downmix || bsi.karaoke || is_altered,
                              .main_valid = extracted_metadata(stream, out) != nullptr,
                              .associated_valid = second_set != nullptr,
                              .associated_path = !is_main,
                              .main = stream.extractor->md_set,
                              .associated = second_set};
    LoudnessStatus status = LoudnessStatus::none;
    zep_omc_int_intloud_dec_process(input, instance.loudness[id], status);
    out.loudness_status[id] = static_cast<uint32_t>(status);
}

void Program::hand_over() const
{
    for (const Output& output : outputs) {
        const int index = instance.index_of(output);
        zep_omc_int_set_tqs_buffer_from_bfd(out.outputs[index], output.pcm);
        out.written[index] = 1;
    }
}

void zep_omc_int_dec51_process_substream(const Program& program)
{
    program.decode();
    zep_omc_int_derive_output_flags(program, nullptr);
    for (Output& output : program.outputs) program.play(output);
    program.limit_outputs();
    program.read_loudness();
}

}  // namespace omc
