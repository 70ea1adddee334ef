// The loudness payload codec. Reading keeps only the last program boundary. Writing remembers the
// latest of each value and sends one of them per frame, each at its own interval.
//
// `memory` is the block of the queried size, at any alignment.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/metadata/loudness/syntax.h"

namespace omc {

struct RepeatedValue {
    int32_t samples_until_due;
    int32_t latest;
};

struct dil_state {
    static constexpr int16_t kNoId = -1;
    static constexpr uint32_t kNoParameter = UINT32_MAX;

    std::array<RepeatedValue, 6> repeated{};  // in the order of precedence
    ProgramBoundary boundary{};
    int16_t group_id = kNoId;
    int16_t codec_specific_id = kNoId;
    std::array<uint32_t, 2> transcode_parameters{kNoParameter, kNoParameter};
};

using DilVersion = std::array<uint32_t, 3>;

// `payload_buffer_size` may be null.
DilResult zep_omc_int_dil_query_mem_size(uint64_t* memory_size, uint64_t* payload_buffer_size,
                                         DilVersion* version);
DilResult zep_omc_int_dil_open(void* memory);
DilResult zep_omc_int_dil_transcode_open(void* memory, uint32_t first, uint32_t second);
// As open, but the program boundary stays.
DilResult zep_omc_int_dil_reset(void* memory);
DilResult zep_omc_int_dil_close(void* memory);

DilResult zep_omc_int_dil_read(void* memory, const pym_payload& payload, dil_md& values);

// Builds the payload of the next frame in `buffer`. `values` holds what is new on entry, and what
// was sent on return. A `sample_offset` beyond the frame makes the payload frame-aligned.
DilResult zep_omc_int_dil_write(void* memory, dil_md& values, int32_t frame_length,
                                pym_payload& payload, uint64_t sample_offset,
                                std::span<uint8_t> buffer);

DilResult zep_omc_int_dil_get_group_id(void* memory, int16_t& id);
DilResult zep_omc_int_dil_set_group_id(void* memory, int16_t id);
DilResult zep_omc_int_dil_get_codec_specific_id(void* memory, int16_t& id);
DilResult zep_omc_int_dil_set_codec_specific_id(void* memory, int16_t id);

DilResult zep_omc_int_dil_get_pgm_bnd(void* memory, ProgramBoundary& boundary);
DilResult zep_omc_int_dil_set_pgm_bnd_frm_cnt(void* memory, int16_t count);
DilResult zep_omc_int_dil_set_pgm_bnd_frm_ofst(void* memory, uint16_t offset);
DilResult zep_omc_int_dil_verify_pgm_bnd(void* memory);
// Forgets the count.
DilResult zep_omc_int_dil_clear_pgm_bnd(void* memory);

}  // namespace omc
