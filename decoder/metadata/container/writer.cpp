#include "decoder/metadata/container/writer.h"

#include <algorithm>

#include "decoder/metadata/container/syntax.h"

namespace omc {
namespace {

void put_extensible(BitSink& out, uint64_t value, unsigned bits)
{
    const uint64_t escape = emdf::escape_code(bits);
    out.put(std::min(value, escape), bits);
    if (value >= escape) out.variable_bits(value - escape, bits);
}

void put_payload_config(BitSink& out, const pym_payload& payload)
{
    if (out.flag(payload.smploffste)) {
        out.variable_bits(payload.smploffst, emdf::kSampleCountGroupBits);
    }
    if (out.flag(payload.duratione))
        out.variable_bits(payload.duration, emdf::kSampleCountGroupBits);
    if (out.flag(payload.groupide)) out.variable_bits(payload.groupid, emdf::kGroupIdGroupBits);
    if (out.flag(payload.codecdatae)) out.put(payload.codecdata, emdf::kCodecDataBits);

    if (out.flag(payload.has(kPayloadDiscardUnknown))) return;
    if (!payload.smploffste && out.flag(payload.has(kPayloadFrameAligned))) {
        out.flag(payload.has(kPayloadCreateDuplicate));
        out.flag(payload.has(kPayloadRemoveDuplicate));
    }
    if (payload.carries_priority()) {
        out.put(payload.priority, emdf::kPriorityBits);
        out.put(payload.proc_allowed, emdf::kProcAllowedBits);
    }
}

}  // namespace

PymResult zep_omc_int_pym_write_frame_config(const ContainerConfig& config, BitSink& out)
{
    put_extensible(out, config.emdf_version, emdf::kVersionBits);
    put_extensible(out, config.key_id, emdf::kKeyIdBits);
    return out.result();
}

PymResult zep_omc_int_pym_write_payload(const pym_payload& payload, BitSink& out)
{
    put_extensible(out, payload.id, emdf::kPayloadIdBits);
    put_payload_config(out, payload);
    out.variable_bits(payload.size, emdf::kSizeGroupBits);
    out.put_bytes(payload.data());
    return out.result();
}

PymResult write_end_of_payloads(BitSink& out)
{
    out.put(kPayloadIdEnd, emdf::kPayloadIdBits);
    return out.result();
}

PymResult zep_omc_int_pym_write_variable_bits(uint64_t value, unsigned group_bits, BitSink& out)
{
    out.variable_bits(value, group_bits);
    return out.result();
}

uint64_t frame_config_size(const ContainerConfig& config)
{
    BitSink counter;
    zep_omc_int_pym_write_frame_config(config, counter);
    return counter.bit_count();
}

uint64_t zep_omc_int_pym_get_payload_size(const pym_payload& payload)
{
    if (payload.id == kPayloadIdEnd) return emdf::kPayloadIdBits + 1;
    BitSink counter;
    zep_omc_int_pym_write_payload(payload, counter);
    return counter.bit_count();
}

uint64_t zep_omc_int_pym_variable_bits_size(uint64_t value, unsigned group_bits)
{
    BitSink counter;
    counter.variable_bits(value, group_bits);
    return counter.bit_count();
}

}  // namespace omc
