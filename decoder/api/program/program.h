// Decodes the independent substream of a program to its outputs.
#pragma once

#include "decoder/api/program/substream.h"

namespace omc {

// One program in one time slice. Its substream has a frame.
struct Program {
    omc_ctx& instance;
    omc_out_params& out;
    zepi_omc_program id;
    Substream& stream;
    std::span<Output> outputs;

    // The front end and the EMDF extractor, with their reports.
    void decode() const;
    // The back end of an output that takes nothing from a dependent substream.
    void play(Output& output) const;
    void limit_outputs() const;
    // `is_altered` says that the output differs from the program in more than a downmix.
    void read_loudness(bool is_altered = false) const;
    // Gives the caller the decoded channels.
    void hand_over() const;
};

void zep_omc_int_dec51_process_substream(const Program& program);

// Decides for each output whether its decorrelator works on this frame. `dependent` is the header
// of the dependent substream if that is played.
void zep_omc_int_derive_output_flags(const Program& program, const bsi_info* dependent);

}  // namespace omc
