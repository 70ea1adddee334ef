// Decodes a main program whose output 0 has room for the channels of a dependent substream.
#pragma once

#include "decoder/api/program/program.h"

namespace omc {

// The instance's dependent substream keeps its frame only if that is played.
void zep_omc_int_dec71_process_substream(const Program& program);

}  // namespace omc
