// The keys that authenticate containers. Their values are build settings (cmake/keys.cmake) and
// must never be logged.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/metadata/hash/hmac.h"

namespace omc {

// key_id 0 without bytes stands for the built-in key.
struct pym_key {
    uint32_t key_id = 0;
    std::span<const uint8_t> bytes;
};

using pym_key_table = std::span<const pym_key>;

// The built-in key and the key of key_id 1.
pym_key_table library_key_table();

// Null when the table has none.
const pym_key* find_key(pym_key_table keys, uint32_t key_id);

// Starts an HMAC with the built-in key.
HashResult zep_omc_int_hmac_obf_sha256_init(hmac_sha256_ctx& context);

HashResult start_hmac(hmac_sha256_ctx& context, const pym_key& key);

}  // namespace omc
