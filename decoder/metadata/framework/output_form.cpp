/*
 * Converts between a metadata set and its output form, and thins out a form without building a
 * set. Packing and filtering lay out the same parts in the same order, and unpacking expects them
 * so. No digest is computed or checked here; the protection field is carried along as plain bytes
 * or just given its space.
 */
#include "decoder/metadata/framework/output_form.h"

#include <algorithm>

#include "decoder/metadata/container/reader.h"
#include "decoder/metadata/container/writer.h"
#include "decoder/metadata/framework/body_writer.h"

namespace omc {

PymResult zep_omc_int_pym_pack_md_set(const pym_handle& writer, const pym_md_set& set,
                                      std::span<uint8_t> buffer, uint64_t& size)
{
    if (!instance_of(writer, PymMode::write) || !set.protection) return PymResult::bad_argument;
    if (buffer.empty()) return PymResult::no_room;

    pym_brw stream = open_bit_stream(buffer);
    uint64_t bits = 0;
    // The whole buffer is the budget, and payloads_left_out gets no exception here, unlike in
    // get_bitstream.
    const PymResult result = zep_omc_int_pym_write_bitstream(
        &writer, set, PayloadOrder::list, {.capacity = stream.size}, &bits, &stream);
    if (failed(result)) return result;

    BitSink out(&stream);
    out.pad_to_byte();
    out.put_bytes(*set.protection);
    size = stream.bytes_begun();
    return out.result();
}

PymResult zep_omc_int_pym_unpack_md_set(std::span<const uint8_t> form, pym_md_mem& memory)
{
    pym_arena arena;
    if (const auto result = open_arena(memory, arena); failed(result)) return result;
    pym_md_set* set = new_set(arena);
    if (!set) return PymResult::no_room;

    pym_brw stream = open_bit_reader(form);
    const PymResult result = zep_omc_int_pym_parse_bitstream(stream, arena, memory, nullptr, *set);
    if (failed(result)) return result;

    FieldReader in(stream);
    // The padding must be zero: a body that ends 5 bits into a byte has to be followed by three
    // zero bits.
    if (in.read(stream.bits_to_byte_boundary()) != 0) return PymResult::read_error;
    in.read_bytes(*set->protection);
    if (in.ok()) memory.used = zep_omc_int_pym_mem_size(arena);
    return in.result();
}

PymResult zep_omc_int_pym_filter_payload_id(std::span<const uint64_t> ids,
                                            std::span<const uint8_t> form,
                                            std::span<uint8_t> buffer, uint64_t& size)
{
    pym_brw source = open_bit_reader(form);
    ContainerConfig config;
    PymResult result = zep_omc_int_pym_parse_frame_config(source, config);
    if (failed(result)) return result;

    pym_brw target = open_bit_stream(buffer);
    BitSink out(&target);
    zep_omc_int_pym_write_frame_config(config, out);
    while (!failed(out.result())) {
        // A copy of the reader marks where the payload starts, so a listed one can be copied bit
        // for bit once skimming has found its end.
        const pym_brw start = source;
        pym_payload payload;
        result = skim_payload(source, payload);
        if (failed(result)) return result;
        if (payload.id == kPayloadIdEnd) break;
        if (std::find(ids.begin(), ids.end(), payload.id) != ids.end()) {
            out.copy(start, source.position() - start.position());
        }
    }
    write_end_of_payloads(out);
    out.pad_to_byte();
    // A failed write ends the loop above and is reported here. The space for the field is tested
    // separately, as nothing is written to it.
    if (failed(out.result()) || target.remaining() < 8 * sizeof(ProtectionField)) {
        return PymResult::no_room;
    }
    // A padded body of 37 bytes gives a size of 69.
    size = target.bytes_begun() + sizeof(ProtectionField);
    return PymResult::ok;
}

}  // namespace omc
