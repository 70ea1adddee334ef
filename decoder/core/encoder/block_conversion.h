// Rewrites the side information of a set's blocks into that of AC-3 blocks without coupling.
#pragma once

#include "decoder/core/encoder/conversion_set.h"

namespace omc {

// kErrNoConversionAids when `strategies` is null or no block carries convsnroffst.
int zep_omc_int_convertzepfrmset_abk(const ConverterStrategies* strategies, int nchans, int nfchans,
                                     SetBlocks set);

// The stages of that.
int zep_omc_int_convertexpstr(const ConverterStrategies* strategies, int nfchans,
                              PerBlock<fed_blk>& blocks);
// Pads every full-bandwidth channel with zeros to the widest coded, coupled or extended range.
void zep_omc_int_convertchbwcod(int nfchans, SetBlocks set);
int zep_omc_int_convertsnroffst(int nchans, PerBlock<fed_blk>& blocks);

// Gives blocks first..last the offsets of a convsnroffst; only the first may send them.
void zep_omc_int_setsnroffst(int first, int last, int nchans, bool first_snroffste,
                             int convsnroffst, PerBlock<fed_blk>& blocks);

}  // namespace omc
