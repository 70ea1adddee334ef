// Decides which frames make up a set, and converts the set when it is complete.
#pragma once

#include "decoder/core/encoder/conversion_set.h"

namespace omc {

// What became of a frame.
enum mcv_status : int {
    kSetIdle,       // ignored, because no set is being gathered
    kSetContinued,  // counted into the running set
    kSetStarted,
    kSetRestarted,  // started a set, for which an unfinished one was dropped
    kSetAbandoned,
};

enum mcv_ready : int {
    kSetIncomplete,
    kSetConverted,
    kSetFailed,  // complete, but not converted
};

inline void zep_omc_int_mcv_sysinit(mcv_state& state)
{
    state = {};
}

// Takes one frame. An error (kErrNotConvertible, kErrSetMismatch, kErrNoConversionAids) abandons
// the set; an erroneous frame does not, but makes it fail when it is complete.
int zep_omc_int_mcv_convertfrm(const SourceFrame& frame, SetBlocks blocks, ConversionSet& set,
                               mcv_status& status, mcv_ready& ready);

// The stages of that: the decision alone, counting a frame in, and finishing a complete set.
mcv_status zep_omc_int_getsyncstatus(bool is_erroneous, int bsid, bool convsync,
                                     const mcv_state& state);
int zep_omc_int_handlezepfrm(const SourceFrame& frame, SetBlocks blocks, ConversionSet& set,
                             mcv_ready& ready);
int zep_omc_int_handlezepfrmset(SetBlocks blocks, ConversionSet& set, mcv_ready& ready);

}  // namespace omc
