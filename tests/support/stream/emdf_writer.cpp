/*
 * Writes an EMDF container as bits, signs it and puts the sync word and length in front. The body
 * is built twice, first with zeroed tags to get the bytes to sign, then with the real tags. The
 * signature also covers the frame's bytes that the caller passes in, which `without_ranges`
 * prepares by leaving out the editable bits.
 */
#include "tests/support/stream/emdf_writer.h"

#include <algorithm>
#include <span>

#include "configured_keys.h"
#include "tests/support/reference_hmac.h"

namespace test {
namespace {

// Groups of `width` bits, highest first, each followed by a flag that says whether another comes.
// With a width of 2, 3 is 11 0, and 4, the first value to need two groups, is 00 1 00 0.
void put_variable(BitString& bits, uint64_t value, size_t width)
{
    // Each further group starts where the shorter forms have run out.
    size_t groups = 1;
    // The bound on the shift keeps it below 64, beyond which it is undefined.
    for (; groups * width < 64 && value >> groups * width != 0; ++groups) {
        value -= uint64_t{1} << groups * width;
    }
    while (groups-- > 0) bits.put(value >> groups * width, width).flag(groups > 0);
}

// All ones announces an extension, so that value itself needs one too. With a width of 3, 6 is
// sent as it is, while 7 becomes 111 and a variable 0.
void put_escaped(BitString& bits, uint64_t value, size_t width)
{
    const uint64_t all_ones = (uint64_t{1} << width) - 1;
    bits.put(std::min(value, all_ones), width);
    if (value >= all_ones) put_variable(bits, value - all_ones, width);
}

void put_payload(BitString& bits, const EmdfPayload& payload)
{
    put_escaped(bits, payload.id, 5);
    if (bits.flag(payload.smploffst.has_value())) put_variable(bits, *payload.smploffst, 11);
    if (bits.flag(payload.duration.has_value())) put_variable(bits, *payload.duration, 11);
    if (bits.flag(payload.groupid.has_value())) put_variable(bits, *payload.groupid, 2);
    if (bits.flag(payload.codecdata.has_value())) bits.put(*payload.codecdata, 8);
    if (!bits.flag(payload.discard_unknown_payload)) {
        // The alignment flag is sent only without a sample offset; either of the two brings in the
        // priority fields below.
        if (!payload.smploffst && bits.flag(payload.frame_aligned)) {
            bits.put(payload.create_duplicate, 1).put(payload.remove_duplicate, 1);
        }
        if (payload.smploffst || payload.frame_aligned) {
            bits.put(payload.priority, 5).put(payload.proc_allowed, 2);
        }
    }
    put_variable(bits, payload.bytes.size(), 8);
    bits.append(payload.bytes);
}

Bytes with_tags(const EmdfContainer& container, const Bytes& primary, const Bytes& secondary)
{
    // Lengths 0 and 1 are their own codes; 4 and 16 bytes become 2 and 3.
    const auto code = [](size_t length) { return length == 16 ? 3 : length == 4 ? 2 : length; };
    BitString bits = emdf_payload_list(container);
    bits.put(code(container.primary_length), 2).put(code(container.secondary_length), 2);
    bits.append(std::span(primary).first(container.primary_length));
    return bits.append(std::span(secondary).first(container.secondary_length)).bytes();
}

}  // namespace

Bytes configured_key(uint64_t key_id)
{
    return key_id == 0 ? Bytes{ZEPDEC_BUILTIN_KEY_BYTES} : Bytes{ZEPDEC_KEY_1_BYTES};
}

BitString emdf_payload_list(const EmdfContainer& container)
{
    BitString bits;
    bits.put(0, 2);  // emdf_version
    put_escaped(bits, container.key_id, 3);
    for (const EmdfPayload& payload : container.payloads) put_payload(bits, payload);
    // A zero in place of a payload id ends the list.
    return bits.put(0, 5);
}

Bytes emdf_body(const EmdfContainer& container, const Bytes& signed_frame_bytes)
{
    const Bytes key = container.key.value_or(configured_key(container.key_id));
    // Zeroed tags of the final lengths keep every other bit where it will be in the finished body.
    const Bytes blank = with_tags(container, Bytes(16), Bytes(16));
    const Bytes primary = hmac_sha256(key, concatenated(signed_frame_bytes, blank));
    // The secondary tag is computed over the whole primary digest, not the shortened one that is
    // sent.
    return with_tags(container, primary, hmac_sha256(key, primary));
}

Bytes emdf_framed(const EmdfContainer& container, const Bytes& signed_frame_bytes)
{
    // The length counts the body alone, without the four bytes in front of it.
    const Bytes body = emdf_body(container, signed_frame_bytes);
    return BitString().put(0x5838, 16).put(body.size(), 16).append(body).bytes();
}

// Ranges are in bits, exclude their end and must lie within the frame. They may overlap, as each
// bit is only marked.
Bytes without_ranges(const Bytes& frame, const std::vector<BitRange>& editable)
{
    std::vector<bool> is_signed(8 * frame.size(), true);
    for (const BitRange& range : editable) {
        for (size_t bit = range.first; bit < range.end; ++bit) is_signed[bit] = false;
    }
    BitString all;
    all.append(frame);
    BitString kept;
    for (size_t bit = 0; bit < all.size(); ++bit) {
        if (is_signed[bit]) kept.flag(all[bit]);
    }
    // Whole 16-bit words, to the nearest.
    Bytes bytes = kept.bytes();
    // 100 bits give 6 words and lose the last 4 bits; 104 bits give 7 words, filled up with zeros.
    bytes.resize((kept.size() + 8) / 16 * 2);
    return bytes;
}

}  // namespace test
