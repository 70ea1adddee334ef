// The fields of a block that tie its channels together: coupling and rematrixing.
#pragma once

#include "decoder/core/frontend/syntax/block_reader.h"

namespace omc {

// AC-3: the strategy, and then the coordinates and phase flags.
int zep_omc_int_unpzecplstr(const BlockReader& in);
int read_ac3_coordinates(BlockReader& in);

// E-AC-3: all of that, or enhanced coupling.
int zep_omc_int_unpzepcplstr(BlockReader& in, audfrm_rec& audfrm);

// One channel's coordinates after its cplcoe. Unlike the other steps it returns its warning.
int zep_omc_int_unpcplco(const BlockReader& in, int ch);
// In 2/0 mode the flags set the signs of the right channel's coordinates.
void zep_omc_int_unpphsflgs(const BlockReader& in);

int zep_omc_int_unprematstr(BlockReader& in);

}  // namespace omc
