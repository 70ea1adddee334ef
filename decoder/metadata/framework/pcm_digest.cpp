/*
 * Computes and checks one HMAC over PCM, metadata and extra bytes. Generating stores the digest in
 * the protection field; checking reads the key id and that field from the metadata, computes the
 * digest anew and compares. An output form is hashed as it lies, while a set is serialised through
 * a small window and hashed in pieces, with no buffer for the whole. Both ways must feed the same
 * bytes, or a form packed from a set would not match the set's digest.
 */
#include "decoder/metadata/framework/pcm_digest.h"

#include <algorithm>
#include <array>
#include <limits>

#include "decoder/metadata/container/reader.h"
#include "decoder/metadata/framework/body_writer.h"

namespace omc {
namespace {

using Form = std::span<const uint8_t>;

constexpr size_t kFieldBytes = sizeof(ProtectionField);
// The window must hold what is waiting plus one field. A write starts at bit 39 at the latest, and
// 39 + 25 = 64 bits fill the 8 bytes exactly, hence the limit of 25 bits per field.
constexpr size_t kWindowBytes = 8;
constexpr size_t kWindowStep = 4;

// Null for a form, and also for a set pointer that is itself null, which the callers refuse as a
// bad argument.
const pym_md_set* set_in(const DigestedMetadata& metadata)
{
    const auto* set = std::get_if<const pym_md_set*>(&metadata);
    return set ? *set : nullptr;
}

PymResult hash_pcm(hmac_sha256_ctx& context, const pym_pcm_desc& pcm)
{
    const uint32_t width = pcm.bytes_per_sample;
    for (const PcmRange& range : pcm.ranges) {
        // Single bytes have no order, so with a width of 1 the order value is not looked at.
        const bool order_is_known = width == 1 || pcm.byte_order <= PcmByteOrder::little_endian;
        // A step below the width would make samples overlap. Interleaved 16-bit stereo has two
        // ranges, with a step of 4 and a width of 2.
        if (width == 0 || !order_is_known || range.step < width) return PymResult::bad_argument;
        // The count is narrowed to 32 bits below.
        if (pcm.samples_per_range > std::numeric_limits<uint32_t>::max()) {
            return PymResult::inconsistent;
        }
        const StridedSamples samples{static_cast<const uint8_t*>(range.first),
                                     static_cast<uint32_t>(pcm.samples_per_range), range.step,
                                     width, pcm.byte_order == PcmByteOrder::reversed};
        if (zep_omc_int_hmac_sha256_calculate_digest_stride(context, samples) != HashResult::ok) {
            return PymResult::bad_argument;
        }
    }
    return PymResult::ok;
}

PymResult hash_set(hmac_sha256_ctx& context, const pym_md_set& set)
{
    std::array<uint8_t, kWindowBytes> bytes{};
    pym_brw window = open_bit_stream(bytes);
    // List order is what pack_md_set uses as well, so the bytes agree with the packed form. A
    // failure is returned after the leftover bytes are hashed, and the caller then takes no
    // digest.
    const PymResult result =
        zep_omc_int_pym_write_bitstream(nullptr, set, PayloadOrder::list, {}, nullptr, &window,
                                        {zep_omc_int_pym_protection_digest_write, &context});
    // The last write has already padded its byte with zeros.
    zep_omc_int_hmac_sha256_calculate_digest(context, {bytes.data(), window.bytes_begun()});
    return result;
}

PymResult hash_metadata(hmac_sha256_ctx& context, const DigestedMetadata& metadata)
{
    if (const pym_md_set* set = set_in(metadata)) return hash_set(context, *set);
    const Form* form = std::get_if<Form>(&metadata);
    if (!form) return PymResult::bad_argument;
    if (form->size() < kFieldBytes) return PymResult::read_error;
    // Covers the body and its padding but not the field, since a digest cannot cover itself.
    return hash_ranges(context, {form->first(form->size() - kFieldBytes)});
}

PymResult check_key(const pym_handle& handle, const pym_key& key)
{
    const pym_instance* instance = instance_of(handle);
    if (!instance) return PymResult::bad_argument;
    const pym_key* known = find_key(instance->keys, key.key_id);
    if (!known) return PymResult::unknown_key;
    // A known id with other bytes is refused too, so the generating functions do not sign with a
    // key that the instance does not hold.
    return same_secret(key.bytes, known->bytes) ? PymResult::ok : PymResult::inconsistent;
}

PymResult check_with_keys_of(const pym_handle& handle, const pym_pcm_desc& pcm,
                             const pym_byte_ranges& extra, const DigestedMetadata& metadata,
                             bool& valid)
{
    const pym_instance* instance = instance_of(handle);
    if (!instance) return PymResult::bad_argument;
    return zep_omc_int_pym_get_md_validity_internal(instance->keys, pcm, extra, metadata, valid);
}

// What the metadata says of itself: its key, and its protection field unless it is too short.
PymResult read_claim(const DigestedMetadata& metadata, ContainerConfig& config, Form& field)
{
    if (const Form* form = std::get_if<Form>(&metadata)) {
        // A form with nothing in front of the field leaves `field` empty, which the caller reports
        // after the key lookup.
        if (form->size() > kFieldBytes) field = form->last(kFieldBytes);
        pym_brw stream = open_bit_reader(*form);
        return zep_omc_int_pym_parse_frame_config(stream, config);
    }
    const pym_md_set* set = set_in(metadata);
    if (!set || !set->protection) return PymResult::bad_argument;
    config = set->config;
    field = *set->protection;
    return PymResult::ok;
}

}  // namespace

PymResult zep_omc_int_pym_protection_digest_write(pym_brw& window, uint64_t value, unsigned count,
                                                  void* context)
{
    if (failed(zep_omc_int_pym_brw_write(window, value, count))) return PymResult::no_room;
    // From 40 bits on, the first 4 bytes are hashed and the rest moves down: position 45 becomes
    // 13. At least one byte thus stays behind for hash_set to finish.
    if (window.position() / 8 > kWindowStep) {
        const std::span<uint8_t> bytes = window.cursor.bytes();
        zep_omc_int_hmac_sha256_calculate_digest(*static_cast<hmac_sha256_ctx*>(context),
                                                 bytes.first(kWindowStep));
        std::copy(bytes.begin() + kWindowStep, bytes.end(), bytes.begin());
        window.cursor.seek(window.position() - 8 * kWindowStep);
    }
    return PymResult::ok;
}

PymResult zep_omc_int_pym_calculate_pcm_protection(const pym_pcm_desc& pcm,
                                                   const pym_byte_ranges& extra, const pym_key& key,
                                                   const DigestedMetadata& metadata,
                                                   Sha256Digest& digest)
{
    hmac_sha256_ctx context;
    PymResult result = framework_result(start_hmac(context, key));
    // The order is part of the format: the same parts hashed in another order give another digest.
    if (!failed(result)) result = hash_pcm(context, pcm);
    if (!failed(result)) result = hash_metadata(context, metadata);
    if (!failed(result)) result = hash_ranges(context, extra);
    if (failed(result)) return result;
    return framework_result(zep_omc_int_hmac_sha256_get_digest(context, digest));
}

PymResult zep_omc_int_pym_generate_hash(const pym_handle& handle, const pym_key& key,
                                        const pym_pcm_desc& pcm, const pym_byte_ranges& extra,
                                        std::span<uint8_t> form)
{
    if (const auto result = check_key(handle, key); failed(result)) return result;
    if (form.size() <= kFieldBytes) return PymResult::read_error;
    Sha256Digest digest;
    const PymResult result =
        zep_omc_int_pym_calculate_pcm_protection(pcm, extra, key, Form{form}, digest);
    // The old field was not part of the hash, and it is overwritten only on success.
    if (!failed(result)) std::copy(digest.begin(), digest.end(), form.last(kFieldBytes).begin());
    return result;
}

PymResult zep_omc_int_pym_generate_hash_md_set(const pym_handle& handle, const pym_key& key,
                                               const pym_pcm_desc& pcm,
                                               const pym_byte_ranges& extra, pym_md_set& set)
{
    if (!set.protection) return PymResult::bad_argument;
    if (const auto result = check_key(handle, key); failed(result)) return result;
    // The digest goes straight into the set; a failure before the final step leaves the old field
    // in place.
    return zep_omc_int_pym_calculate_pcm_protection(pcm, extra, key, &set, *set.protection);
}

PymResult zep_omc_int_pym_get_md_validity_internal(pym_key_table keys, const pym_pcm_desc& pcm,
                                                   const pym_byte_ranges& extra,
                                                   const DigestedMetadata& metadata, bool& valid)
{
    // Set first, so that the early returns below leave it false.
    valid = false;
    ContainerConfig config;
    Form field;
    if (const auto result = read_claim(metadata, config, field); failed(result)) return result;
    const pym_key* key = find_key(keys, config.key_id);
    if (!key) return PymResult::unknown_key;
    if (field.empty()) return PymResult::read_error;

    Sha256Digest digest;
    const PymResult result =
        zep_omc_int_pym_calculate_pcm_protection(pcm, extra, *key, metadata, digest);
    // A mismatch is not an error: the result is ok and `valid` is false, so a caller must look at
    // both.
    valid = !failed(result) && same_secret(field, digest);
    return result;
}

PymResult zep_omc_int_pym_get_md_validity(const pym_handle& handle, const pym_pcm_desc& pcm,
                                          const pym_byte_ranges& extra,
                                          std::span<const uint8_t> form, bool& valid)
{
    return check_with_keys_of(handle, pcm, extra, form, valid);
}

PymResult zep_omc_int_pym_get_md_validity_md_set(const pym_handle& handle, const pym_pcm_desc& pcm,
                                                 const pym_byte_ranges& extra,
                                                 const pym_md_set& set, bool& valid)
{
    return check_with_keys_of(handle, pcm, extra, &set, valid);
}

}  // namespace omc
