/*
 * Finds the program information payload in an EMDF container and reads the dynamic range profile
 * from such a payload. These are two separate calls: pym_parser_get_pi_pd hands out the payload's
 * bytes and size, and pym_parser_get_dyn_rng_prof parses bytes like these with a reader of its
 * own. The profile's fields are read without a check after each, and ok() is asked once behind the
 * last.
 */
#include "decoder/client/program_info.h"

#include <utility>

#include "decoder/metadata/container/reader.h"
#include "decoder/metadata/container/syntax.h"
#include "platform/log_level.h"

namespace omc {
namespace {

constexpr const char* kLogTag = "pym_parser";

int deliver(const FieldReader& in, uint64_t field, uint32_t& value)
{
    // Both callers do their read in the argument list, so ok() already speaks for it here. A field
    // of 2^32 fails, where the cast alone would make it 0.
    if (!in.ok() || !std::in_range<uint32_t>(field)) return kPymParserFailed;
    value = static_cast<uint32_t>(field);
    return 0;
}

// Any emdf_version and key_id will do.
bool skip_config_field(pym_bit_reader& reader, unsigned bits)
{
    uint32_t value = 0;
    return bitbuf_safe_read(reader, bits, value) == 0 &&
           (value != emdf::escape_code(bits) ||
            variable_bitbuf_safe_read(reader, bits, value) == 0);
}

void skip_fields_before_profile(FieldReader& in)
{
    if (in.read(2) == emdf::escape_code(2)) in.read(4);
    if (in.flag()) in.read(16);
    const bool has_first_kind = in.flag();
    // The second flag is in the stream only if the first is 0, so the short circuit matters: 1 or
    // 01 is followed by four bits, 00 by none.
    if (has_first_kind || in.flag()) in.read(4);
    if (in.flag()) in.read(5);
}

}  // namespace

int bitbuf_safe_read(pym_bit_reader& reader, unsigned bits, uint32_t& value)
{
    FieldReader in(reader);
    return deliver(in, in.read(bits), value);
}

int variable_bitbuf_safe_read(pym_bit_reader& reader, unsigned group_bits, uint32_t& value)
{
    FieldReader in(reader);
    return deliver(in, in.variable_bits(group_bits), value);
}

int pym_parser_get_pi_pd(ProgramInfoBytes& payload, uint32_t& size,
                         std::span<const uint8_t> container)
{
    pym_bit_reader reader = open_bit_reader(container);
    if (!skip_config_field(reader, emdf::kVersionBits) ||
        !skip_config_field(reader, emdf::kKeyIdBits)) {
        return kPymParserFailed;
    }
    pym_payload found;
    while (found.id != kPayloadIdProgramInfo) {
        if (failed(skim_payload(reader, found)) || found.id == kPayloadIdEnd)
            return kPymParserFailed;
    }
    if (found.size > payload.size()) {
        ZEP_LOGE("PYM payload size is out of limitation !");
        return kPymParserFailed;
    }
    // The reader stands behind the payload's bytes.
    size = static_cast<uint32_t>(found.size);
    // Positions count bits, sizes bytes: a payload of 5 bytes means 40 bits back. Array bytes past
    // size keep their old values.
    reader.cursor.seek(reader.position() - 8 * found.size);
    FieldReader(reader).read_bytes(std::span(payload).first(size));
    return 0;
}

int pym_parser_get_dyn_rng_prof(std::span<const uint8_t> payload)
{
    constexpr unsigned kProfileBits = 3;
    pym_bit_reader reader = open_bit_reader(payload);
    FieldReader in(reader);
    skip_fields_before_profile(in);
    const bool has_profiles = in.flag();
    const int profile = in.read<int>(kProfileBits);
    in.read(kProfileBits);  // a second one, which must be there
    return has_profiles && in.ok() ? profile : kPymParserFailed;
}

}  // namespace omc
