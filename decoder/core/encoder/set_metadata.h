// Merges the headers and the auxiliary data of a set's frames into those of one AC-3 frame.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/core/encoder/conversion_set.h"

namespace omc {

// Takes a frame's metadata with one of the two functions below: kOk or kErrSetMismatch. `blocks`
// are the frame's own records.
int zep_omc_int_resolvezepfrm(const SourceFrame& frame, std::span<const fed_blk> blocks,
                              ConversionSet& set);
// The first frame of a set.
void zep_omc_int_initmeta(const SourceFrame& frame, std::span<const fed_blk> blocks,
                          ConversionSet& set);
// A further one. Levels take the more cautious value; other fields that differ become "not
// indicated".
int zep_omc_int_resolvemeta(const SourceFrame& frame, std::span<const fed_blk> blocks,
                            ConversionSet& set);

// A compr word for a frame without one, from its deepest dynrng.
int16_t zep_omc_int_resolvecompr(std::span<const fed_blk> blocks, int program);

// kAbsent where the channel mode has no such channel.
struct MixLevels {
    int centre;
    int surround;
};
void zep_omc_int_fmtmixmeta(const bsi_info& bsi, MixLevels& ltrt, MixLevels& loro);

// Turns the merged header into one that AC-3 can carry.
void zep_omc_int_convertzepfrmset_bsi(bsi_info& bsi);

}  // namespace omc
