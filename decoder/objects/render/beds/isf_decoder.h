// The speaker gains of one channel of an intermediate spatial format (ISF) bed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/objects/render/base/render_input.h"
#include "decoder/objects/render/base/speaker_config.h"

namespace omc {

struct IsfDecoder {
    uint32_t format = 0;  // 0..5
    // Speakers per wall, counted as the decode tables do.
    uint32_t front_count = 0;
    uint32_t side_count = 0;
    uint32_t back_count = 0;
    uint32_t top_count = 0;
    // The output channels in the order in which the tables' columns meet them.
    std::array<int32_t, speaker::kCount> walk{};
    uint32_t speaker_count = 0;
    float* matrix = nullptr;  // a row of speaker gains per channel of the format
    float trim_db = 0;

    std::span<float> row(uint32_t channel) const
    {
        return {matrix + channel * speaker_count, speaker_count};
    }
};

size_t zep_omc_int_isf_decoder_query_memory(const speaker_config& layout);
// A format must be set before the first gains are asked for.
IsfDecoder* zep_omc_int_isf_decoder_init(const speaker_config& layout, void* memory, float trim_db);

// A type that is no ISF format keeps the current one.
void zep_omc_int_isf_decoder_format_set(IsfDecoder& decoder, ObjectType type);
void zep_omc_int_isf_decoder_compute_matrix(IsfDecoder& decoder);

// Returns the trim gain that the gains include. A channel of another format gives zeros, and 0.
float zep_omc_int_isf_decoder_gains_get(const IsfDecoder& decoder, uint32_t channel_id,
                                        std::span<float> gains, TrimMode trim_mode,
                                        bool trim_bypass);

// The front of the middle ring is not trimmed; everything else is.
float zep_omc_int_isf_decoder_compute_trim(const IsfDecoder& decoder, uint32_t channel);

}  // namespace omc
