// Finds the dynamic range profile in the program information payload of an EMDF container.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/metadata/container/bit_stream.h"

namespace omc {

// What these functions return when the bits run out, or what is asked for is not there.
inline constexpr int kPymParserFailed = -1;

using pym_bit_reader = pym_brw;
using ProgramInfoBytes = std::array<uint8_t, 8>;

// Both return 0 on success. A value that does not fit into 32 bits is a failure.
int bitbuf_safe_read(pym_bit_reader& reader, unsigned bits, uint32_t& value);
int variable_bitbuf_safe_read(pym_bit_reader& reader, unsigned group_bits, uint32_t& value);

// Copies the first such payload; the container begins with emdf_version. Returns 0 on success.
int pym_parser_get_pi_pd(ProgramInfoBytes& payload, uint32_t& size,
                         std::span<const uint8_t> container);

// 0..7.
int pym_parser_get_dyn_rng_prof(std::span<const uint8_t> payload);

}  // namespace omc
