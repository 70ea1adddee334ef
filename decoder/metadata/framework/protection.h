// The emdf_protection() digests, which bind a container to the audio frame that carries it.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/metadata/container/reader.h"
#include "decoder/metadata/framework/byte_ranges.h"
#include "decoder/metadata/framework/instance.h"

namespace omc {

enum class ProtectionStatus : uint32_t {
    none = 0,
    primary_only = 1,  // the primary bits matched and the secondary ones did not
    mismatch = 2,
    verified = 3,
};

struct ProtectionDigests {
    Sha256Digest primary{};    // over the frame, then the container
    Sha256Digest secondary{};  // over the latest primary digests; only where a history is kept
};

// The container has zeros in place of its protection bits. The primary digest joins the history.
PymResult zep_omc_int_pym_calculate_bitstream_protection(const pym_byte_ranges& frame,
                                                         std::span<const uint8_t> container,
                                                         uint32_t key_id, pym_instance& instance,
                                                         ProtectionDigests& digests);

PymResult zep_omc_int_pym_check_bitstream_protection(const pym_byte_ranges& frame,
                                                     std::span<const uint8_t> container,
                                                     const pym_protection& received,
                                                     uint32_t key_id, pym_instance& instance,
                                                     ProtectionStatus& status);

}  // namespace omc
