// The digest that binds output metadata to the PCM that it describes.
#pragma once

#include <cstdint>
#include <span>
#include <variant>

#include "decoder/metadata/container/bit_stream.h"
#include "decoder/metadata/container/md_set.h"
#include "decoder/metadata/framework/byte_ranges.h"
#include "decoder/metadata/framework/instance.h"

namespace omc {

// One channel.
struct PcmRange {
    uint32_t step = 0;  // bytes from one sample to the next
    const void* first = nullptr;
};

enum class PcmByteOrder : uint32_t {
    native = 0,
    reversed = 1,
    little_endian = 2,  // the same as native on every target
};

struct pym_pcm_desc {
    std::span<const PcmRange> ranges;
    uint64_t samples_per_range = 0;
    uint32_t bytes_per_sample = 0;
    PcmByteOrder byte_order = PcmByteOrder::native;
};

// An output form with its protection field, or a set; both give the same digest.
using DigestedMetadata = std::variant<std::span<const uint8_t>, const pym_md_set*>;

// The HMAC of the PCM, then the metadata up to its protection field, then the extra bytes.
PymResult zep_omc_int_pym_calculate_pcm_protection(const pym_pcm_desc& pcm,
                                                   const pym_byte_ranges& extra, const pym_key& key,
                                                   const DigestedMetadata& metadata,
                                                   Sha256Digest& digest);

// A pym_writer callback for fields of up to 25 bits. They pass through an 8-byte window into the
// hmac_sha256_ctx that is the user word; the last bytes stay in the window.
PymResult zep_omc_int_pym_protection_digest_write(pym_brw& window, uint64_t value, unsigned count,
                                                  void* context);

// These put the digest into the protection field. The key must be one of the instance's.
PymResult zep_omc_int_pym_generate_hash(const pym_handle& handle, const pym_key& key,
                                        const pym_pcm_desc& pcm, const pym_byte_ranges& extra,
                                        std::span<uint8_t> form);
PymResult zep_omc_int_pym_generate_hash_md_set(const pym_handle& handle, const pym_key& key,
                                               const pym_pcm_desc& pcm,
                                               const pym_byte_ranges& extra, pym_md_set& set);

// These check the protection field, with the key that the metadata names.
PymResult zep_omc_int_pym_get_md_validity(const pym_handle& handle, const pym_pcm_desc& pcm,
                                          const pym_byte_ranges& extra,
                                          std::span<const uint8_t> form, bool& valid);
PymResult zep_omc_int_pym_get_md_validity_md_set(const pym_handle& handle, const pym_pcm_desc& pcm,
                                                 const pym_byte_ranges& extra,
                                                 const pym_md_set& set, bool& valid);
PymResult zep_omc_int_pym_get_md_validity_internal(pym_key_table keys, const pym_pcm_desc& pcm,
                                                   const pym_byte_ranges& extra,
                                                   const DigestedMetadata& metadata, bool& valid);

}  // namespace omc
