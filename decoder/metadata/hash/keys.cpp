/*
 * Holds the library's keys, finds one by its id and starts an HMAC with it.
 */
#include "decoder/metadata/hash/keys.h"

#include <array>

#include "configured_keys.h"

namespace omc {
namespace {

constexpr std::array<uint8_t, 32> kBuiltInKey{ZEPDEC_BUILTIN_KEY_BYTES};
constexpr std::array<uint8_t, 32> kKey1{ZEPDEC_KEY_1_BYTES};
// Entry 0 has no bytes, which start_hmac takes as the sign for the built-in key.
constexpr std::array<pym_key, 2> kLibraryKeys{pym_key{0, {}}, pym_key{1, kKey1}};

}  // namespace

pym_key_table library_key_table()
{
    return kLibraryKeys;
}

const pym_key* find_key(pym_key_table keys, uint32_t key_id)
{
    // The first match wins. The pointer refers into the caller's table and lives no longer than
    // it.
    for (const pym_key& key : keys) {
        if (key.key_id == key_id) return &key;
    }
    return nullptr;
}

HashResult zep_omc_int_hmac_obf_sha256_init(hmac_sha256_ctx& context)
{
    return zep_omc_int_hmac_sha256_init(context, kBuiltInKey);
}

HashResult start_hmac(hmac_sha256_ctx& context, const pym_key& key)
{
    if (key.key_id == 0 && key.bytes.empty()) return zep_omc_int_hmac_obf_sha256_init(context);
    return zep_omc_int_hmac_sha256_init(context, key.bytes);
}

}  // namespace omc
