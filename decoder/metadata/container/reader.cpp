#include "decoder/metadata/container/reader.h"

#include <limits>

#include "decoder/metadata/container/bit_sink.h"
#include "decoder/metadata/container/syntax.h"

namespace omc {
namespace {

// Of the 32-bit fields emdf_version and key_id.
PymResult read_config_field(FieldReader& in, unsigned bits, uint32_t& field)
{
    field = in.read<uint32_t>(bits);
    const uint64_t extension = field == emdf::escape_code(bits) ? in.variable_bits(bits) : 0;
    if (!in.ok()) return PymResult::read_error;
    if (extension > std::numeric_limits<uint32_t>::max()) return PymResult::unsupported;
    field += static_cast<uint32_t>(extension);
    return PymResult::ok;
}

void read_payload_config(FieldReader& in, pym_payload& payload)
{
    payload.smploffste = in.flag();
    if (payload.smploffste) payload.smploffst = in.variable_bits(emdf::kSampleCountGroupBits);
    payload.duratione = in.flag();
    if (payload.duratione) payload.duration = in.variable_bits(emdf::kSampleCountGroupBits);
    payload.groupide = in.flag();
    if (payload.groupide) payload.groupid = in.variable_bits(emdf::kGroupIdGroupBits);
    payload.codecdatae = in.flag();
    if (payload.codecdatae) payload.codecdata = in.read<uint8_t>(emdf::kCodecDataBits);

    if (in.flag()) {
        payload.flags = kPayloadDiscardUnknown;
    } else if (!payload.smploffste && in.flag()) {
        payload.flags = kPayloadFrameAligned;
        if (in.flag()) payload.flags |= kPayloadCreateDuplicate;
        if (in.flag()) payload.flags |= kPayloadRemoveDuplicate;
    }
    if (payload.carries_priority()) {
        payload.priority = in.read<uint8_t>(emdf::kPriorityBits);
        payload.proc_allowed = in.read<uint8_t>(emdf::kProcAllowedBits);
    }
}

PymResult count_payloads(pym_brw stream, uint64_t& count)
{
    for (count = 0;; ++count) {
        pym_payload payload;
        const PymResult result = skim_payload(stream, payload);
        if (failed(result) || payload.id == kPayloadIdEnd) return result;
    }
}

PymResult store_payloads(pym_brw& stream, pym_arena& arena, const pym_md_mem& memory,
                         uint64_t count, pym_md_set& set)
{
    if (!reserve_payload_slots(arena, memory, count, set)) return PymResult::no_room;
    auto* record = arena_take<pym_payload>(arena, count);
    if (!record) return PymResult::no_room;
    for (;; ++record) {
        uint64_t id = 0;
        PymResult result = zep_omc_int_pym_parse_payload_id(stream, id);
        if (failed(result) || id == kPayloadIdEnd) return result;
        result = zep_omc_int_pym_parse_payload(stream, id, &arena, memory.spare_bytes, *record);
        if (failed(result)) return result;
        set.payloads[set.payload_count++] = record;
    }
}

PymResult take_protection_bits(pym_brw& stream, pym_protection& protection, ContainerConfig& config)
{
    FieldReader in(stream);
    config.primary_length = emdf::kProtectionLengths[in.read(emdf::kProtectionLengthBits)];
    config.secondary_length = emdf::kProtectionLengths[in.read(emdf::kProtectionLengthBits)];
    if (!in.ok()) return PymResult::read_error;
    protection.primary_length = config.primary_length;
    protection.secondary_length = config.secondary_length;
    if (!protection.primary || !protection.secondary) return PymResult::inconsistent;

    pym_brw first_bit = stream;
    in.read_bytes({protection.primary, protection.primary_length});
    in.read_bytes({protection.secondary, protection.secondary_length});
    if (!in.ok()) return PymResult::read_error;
    protection.padding = static_cast<uint8_t>(stream.cursor.peek(stream.bits_to_byte_boundary()));

    stream = first_bit;
    for (uint32_t i = 0; i < config.primary_length + config.secondary_length; ++i) {
        zep_omc_int_pym_brw_write(first_bit, 0, 8);
    }
    return PymResult::ok;
}

}  // namespace

PymResult zep_omc_int_pym_parse_frame_config(pym_brw& stream, ContainerConfig& config)
{
    FieldReader in(stream);
    const PymResult result = read_config_field(in, emdf::kVersionBits, config.emdf_version);
    if (failed(result)) return result;
    if (config.emdf_version != 0) return PymResult::unsupported;
    return read_config_field(in, emdf::kKeyIdBits, config.key_id);
}

PymResult zep_omc_int_pym_parse_payload_id(pym_brw& stream, uint64_t& id)
{
    FieldReader in(stream);
    id = in.read(emdf::kPayloadIdBits);
    if (id == emdf::escape_code(emdf::kPayloadIdBits)) id += in.variable_bits(emdf::kPayloadIdBits);
    return in.result();
}

PymResult zep_omc_int_pym_parse_payload(pym_brw& stream, uint64_t id, pym_arena* arena,
                                        uint64_t spare_bytes, pym_payload& payload)
{
    if (id == kPayloadIdEnd) return PymResult::bad_argument;
    payload = {.id = id};
    FieldReader in(stream);
    read_payload_config(in, payload);
    const uint64_t size = in.variable_bits(emdf::kSizeGroupBits);
    if (!in.ok()) return PymResult::read_error;

    if (arena) {
        payload.bytes = static_cast<uint8_t*>(zep_omc_int_pym_malloc(*arena, size, spare_bytes));
        if (!payload.bytes) return PymResult::no_room;
        in.read_bytes({payload.bytes, size});
    } else {
        in.skip_bytes(size);
    }
    if (in.ok()) payload.size = size;
    return in.result();
}

PymResult skim_payload(pym_brw& stream, pym_payload& payload)
{
    const PymResult result = zep_omc_int_pym_parse_payload_id(stream, payload.id);
    if (failed(result) || payload.id == kPayloadIdEnd) return result;
    return zep_omc_int_pym_parse_payload(stream, payload.id, nullptr, 0, payload);
}

PymResult zep_omc_int_pym_parse_bitstream(pym_brw& stream, pym_arena& arena,
                                          const pym_md_mem& memory, pym_protection* protection,
                                          pym_md_set& set)
{
    set.payload_count = 0;
    uint64_t count = 0;
    PymResult result = zep_omc_int_pym_parse_frame_config(stream, set.config);
    if (!failed(result)) result = count_payloads(stream, count);
    if (!failed(result)) result = store_payloads(stream, arena, memory, count, set);
    if (failed(result) || !protection) return result;
    return take_protection_bits(stream, *protection, set.config);
}

void restore_protection_bits(pym_brw stream, const pym_protection& protection)
{
    BitSink out(&stream);
    out.put_bytes({protection.primary, protection.primary_length});
    out.put_bytes({protection.secondary, protection.secondary_length});
    out.put(protection.padding, stream.bits_to_byte_boundary());
}

}  // namespace omc
