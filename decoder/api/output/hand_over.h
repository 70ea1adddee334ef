// Fills in the caller's output record and descriptors.
#pragma once

#include "decoder/api/output/channels.h"
#include "zepdec/decoder/output.h"

namespace omc {

// Writes the values that a time slice starts from, and leaves the caller's pointers.
void zep_omc_int_init_pt_outparams(omc_out_params& out);

// Points the descriptor at the channels, as they lie once they have its data type.
void describe_channels(tqs_buffer& descriptor, const omc_chan_desc& pcm);

// Converts the channels in place into the descriptor's data type and points it at them.
void zep_omc_int_set_tqs_buffer_from_bfd(tqs_buffer& descriptor, const omc_chan_desc& pcm);

// Hands over an output of a program whose time slice is invalid, as silence.
void zep_omc_int_handleinvalidtimeslice(const omc_chan_desc& pcm, int output, omc_out_params& out,
                                        zepi_omc_program program);

}  // namespace omc
