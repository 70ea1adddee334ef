// The bytes of the EMDF loudness payload.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "decoder/metadata/container/bit_stream.h"
#include "decoder/metadata/container/md_set.h"
#include "decoder/metadata/loudness/values.h"

namespace omc {

inline constexpr uint64_t kMaxLoudnessPayloadBytes = 11;

struct ProgramBoundary {
    static constexpr int kMaxCount = 2048;
    static constexpr int kMaxOffset = 2047;
    static constexpr int16_t kNoCount = -kMaxCount - 1;

    int16_t count = kNoCount;  // frames to (positive) or since (negative) the boundary
    uint16_t offset = 0;       // within its frame; 0 for none

    bool has_count() const { return std::abs(count) <= kMaxCount; }
    bool has_offset() const { return offset >= 1 && offset <= kMaxOffset; }
};

// What the payload does not carry comes out absent. After a failure the values are of no use.
DilResult zep_omc_int_dil_unpack(const pym_payload& payload, dil_md& values,
                                 ProgramBoundary& boundary);

// Writes into the payload's bytes, which hold `capacity`, and sets its size. Of a boundary's count
// the payload keeps the sign and the highest bit.
DilResult zep_omc_int_dil_pack(const dil_md& values, pym_payload& payload, uint64_t capacity,
                               const ProgramBoundary* boundary);

// The zeros that announce a boundary so many frames away.
unsigned zep_omc_int_count_program_boundary_bits(uint32_t distance);

// The codec's names for the framework's bit stream.
inline constexpr auto& zep_omc_int_dil_brw_init = zep_omc_int_pym_brw_init;
inline constexpr auto& zep_omc_int_dil_brw_read = zep_omc_int_pym_brw_read;
inline constexpr auto& zep_omc_int_dil_brw_peek = zep_omc_int_pym_brw_peek;
inline constexpr auto& zep_omc_int_dil_brw_write = zep_omc_int_pym_brw_write;

}  // namespace omc
