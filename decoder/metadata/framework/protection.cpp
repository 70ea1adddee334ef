/*
 * Computes and checks the digests that tie a metadata container to its audio frame. Calculation
 * looks up the key, makes the primary digest and, where histories are kept, stores it in that
 * key's history and derives the secondary digest from there. Checking runs the same calculation
 * and compares the received tags with the results. A checked frame therefore enters the history
 * before its tags are compared, whether or not they match.
 */
#include "decoder/metadata/framework/protection.h"

#include <algorithm>

namespace omc {
namespace {

// The order of the two hash_ranges calls is part of the result: frame first, container second.
// Each step runs only if the one before succeeded, and the first failure is returned with `digest`
// unwritten.
PymResult primary_digest(const pym_key& key, const pym_byte_ranges& frame,
                         std::span<const uint8_t> container, Sha256Digest& digest)
{
    hmac_sha256_ctx context;
    PymResult result = framework_result(start_hmac(context, key));
    if (!failed(result)) result = hash_ranges(context, frame);
    if (!failed(result)) result = hash_ranges(context, {container});
    if (failed(result)) return result;
    return framework_result(zep_omc_int_hmac_sha256_get_digest(context, digest));
}

PymResult secondary_digest(const pym_key& key, pym_cb& history, Sha256Digest& digest)
{
    hmac_sha256_ctx context;
    if (start_hmac(context, key) != HashResult::ok) return PymResult::inconsistent;
    // The read call takes no index, so the history itself decides which entry comes next; the loop
    // only fixes how many are hashed.
    for (uint64_t i = 0; i < history.fill; ++i) {
        zep_omc_int_hmac_sha256_calculate_digest(context, zep_omc_int_pym_cb_get_rd_ptr(history));
    }
    return framework_result(zep_omc_int_hmac_sha256_get_digest(context, digest));
}

// A tag is the start of its digest.
bool tag_matches(std::span<const uint8_t> tag, const Sha256Digest& digest)
{
    // The cut keeps the view inside the digest: a 4-byte tag meets the first 4 digest bytes, while
    // a 40-byte tag meets all 32 and fails on length.
    return same_secret(tag, {digest.data(), std::min(tag.size(), digest.size())});
}

}  // namespace

PymResult zep_omc_int_pym_calculate_bitstream_protection(const pym_byte_ranges& frame,
                                                         std::span<const uint8_t> container,
                                                         uint32_t key_id, pym_instance& instance,
                                                         ProtectionDigests& digests)
{
    const pym_key* key = find_key(instance.keys, key_id);
    if (!key) return PymResult::unknown_key;
    const PymResult result = primary_digest(*key, frame, container, digests.primary);
    if (failed(result) || !instance.histories) return result;

    // Histories run parallel to the key table, so the key's position selects one: the entry at
    // index 2 uses histories[2]. This needs find_key to return a pointer into instance.keys, not
    // to a copy.
    pym_cb& history = instance.histories[key - instance.keys.data()];
    std::copy(digests.primary.begin(), digests.primary.end(),
              zep_omc_int_pym_cb_get_wr_ptr(history).begin());
    return secondary_digest(*key, history, digests.secondary);
}

PymResult zep_omc_int_pym_check_bitstream_protection(const pym_byte_ranges& frame,
                                                     std::span<const uint8_t> container,
                                                     const pym_protection& received,
                                                     uint32_t key_id, pym_instance& instance,
                                                     ProtectionStatus& status)
{
    // Returning here skips the calculation, so an unprotected frame adds nothing to the history.
    if (received.primary_length == 0 && received.secondary_length == 0) {
        status = ProtectionStatus::none;
        return PymResult::unprotected;
    }
    ProtectionDigests digests;
    const PymResult result =
        zep_omc_int_pym_calculate_bitstream_protection(frame, container, key_id, instance, digests);
    if (failed(result)) return result;

    // A tag of no bytes matches, and without a history the secondary tag cannot be checked.
    const bool primary_matches =
        tag_matches({received.primary, received.primary_length}, digests.primary);
    if (instance.histories &&
        !tag_matches({received.secondary, received.secondary_length}, digests.secondary)) {
        if (primary_matches) status = ProtectionStatus::primary_only;
        return PymResult::protection_mismatch;
    }
    status = primary_matches ? ProtectionStatus::verified : ProtectionStatus::mismatch;
    return primary_matches ? PymResult::ok : PymResult::protection_mismatch;
}

}  // namespace omc
