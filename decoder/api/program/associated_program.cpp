/*
 * Decodes the associated program of a time slice and hands it over to its outputs. It must run
 * after the main program, because it checks its frame against the main one and relies on the main
 * program's mode and block count in the shared result. If the frame cannot be used, the outputs
 * get a status that tells why, except with dual mono, where the status stays as it was.
 */
#include "decoder/api/output/hand_over.h"
#include "decoder/api/program/program.h"
#include "decoder/api/program/programs.h"

namespace omc {
namespace {

void set_status(const Program& program, int32_t status)
{
    for (const Output& output : program.outputs) {
        program.out.status[program.instance.index_of(output)] = status;
    }
}

void silence(const Program& program)
{
    set_status(program, ZEPI_OMC_ERR_INVALID_SLICE);
    for (const Output& output : program.outputs) {
        // An output without a buffer gets the status but no samples, and is not marked as written.
        if (output.pcm.data == nullptr) continue;
        const int index = program.instance.index_of(output);
        zep_omc_int_handleinvalidtimeslice(output.pcm, index, program.out, program.id);
        program.out.written[index] = 1;
    }
}

// Returns whether there is a frame to decode.
bool take_associated_frame(const Program& program)
{
    omc_ctx& instance = program.instance;
    omc_out_params& out = program.out;
    const bool has_frame = instance.associated_row != nullptr &&
                           take_frame(program.stream, (*instance.associated_row)[kIndependentSlot]);
    // Set before the tests below, because the one for dual mono reads it.
    if (has_frame) out.assoc_acmod = program.stream.bsi().acmod;

    // The parameter is 0 or 1 and serves as the index of the input that carries the associated
    // program.
    if (instance.inputs[instance.params.dual_input].invalid) {
        silence(program);
    } else if (out.assoc_acmod == kAcmodDualMono || out.main_acmod == kAcmodDualMono) {
        // Two programs in one frame leave no room for a third.
    } else if (!has_frame) {
        set_status(program, ZEPI_OMC_ERR_MISSING_PROGRAM);
    } else if (!is_in_step(program.stream, instance.main)) {
        set_status(program, ZEPI_OMC_ERR_INCONSISTENT_PROGRAMS);
    } else {
        return true;
    }
    // A frame that was taken but refused must not stay behind as if it were to be decoded.
    program.stream.frame = nullptr;
    return false;
}

}  // namespace

bool zep_omc_int_assocprogram_process(omc_ctx& instance, omc_out_params& out)
{
    const Program program{instance, out, ZEPI_OMC_ASSOCIATED_PROGRAM, instance.associated,
                          instance.associated_outputs()};
    if (program.outputs.empty() || !take_associated_frame(program)) return false;
    for (const Output& output : program.outputs) {
        out.out_acmod[instance.index_of(output)] = out.assoc_acmod;
    }
    zep_omc_int_dec51_process_substream(program);

    const int blocks = program.outputs.front().bed->blocks_out;
    // Without main outputs nothing else gives the slice its length, so this program does.
    if (instance.shape.main_outputs == 0) out.blocks = out.blocks_decoded = blocks;
    if (blocks > 0 && out.blocks > 0) program.hand_over();
    return true;
}

}  // namespace omc
