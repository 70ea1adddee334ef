/*
 * Reads, inspects and writes containers that carry their own digests. Reading parses a container
 * into the caller's memory first and checks its digests afterwards, so the parsed set counts for
 * nothing until that check has passed. Writing serialises the body, adds the protection element
 * with zeros, hashes it with the frame, and then writes the element again with the digests. Both
 * need an instance of the matching mode, which supplies the keys; inspecting a payload needs
 * neither instance nor key.
 */
#include "decoder/metadata/framework/frame_container.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "decoder/metadata/container/syntax.h"

namespace omc {
namespace {

// Its size in bits would not fit 64 bits.
constexpr uint64_t kOversizedContainer = uint64_t{1} << 61;

// The code of a length is its index in the table, so a length that is not listed there cannot be
// written.
std::optional<uint64_t> length_code(uint32_t length)
{
    const auto& lengths = emdf::kProtectionLengths;
    const auto* found = std::find(lengths.begin(), lengths.end(), length);
    if (found == lengths.end()) return std::nullopt;
    return found - lengths.begin();
}

// Refuses all it can before the payload buffer is touched, so that a refusal loses no payload.
PymResult check_signing(const pym_instance& instance, const BitBudget& budget, uint32_t key_id,
                        std::span<const uint8_t> buffer)
{
    if (budget.capacity > buffer.size() * 8) return PymResult::bad_argument;
    if (!length_code(budget.primary_length) || !length_code(budget.secondary_length)) {
        return PymResult::inconsistent;
    }
    return find_key(instance.keys, key_id) ? PymResult::ok : PymResult::unknown_key;
}

// Both lengths must have passed length_code before, as check_signing ensures, because their codes
// are used here without another test. A tag is the leading part of its digest, cut to the budgeted
// length.
PymResult put_tags(pym_brw& stream, const BitBudget& budget, const ProtectionDigests& digests)
{
    BitSink out(&stream);
    out.put(*length_code(budget.primary_length), emdf::kProtectionLengthBits);
    out.put(*length_code(budget.secondary_length), emdf::kProtectionLengthBits);
    out.put_bytes({digests.primary.data(), budget.primary_length});
    out.put_bytes({digests.secondary.data(), budget.secondary_length});
    return out.result();
}

// The element is written twice: with zeros to be hashed, then with the digests.
PymResult append_protection(pym_brw stream, const BitBudget& budget, const pym_byte_ranges& frame,
                            uint32_t key_id, pym_instance& instance)
{
    ProtectionDigests digests;
    // The copy shares the buffer but has its own position, so the stream still stands at the start
    // of the element for the second write.
    pym_brw blank = stream;
    PymResult result = put_tags(blank, budget, digests);
    if (failed(result)) return result;
    // The hashed bytes run from the start of the container through the last byte that the blank
    // element has begun.
    result = zep_omc_int_pym_calculate_bitstream_protection(
        frame, blank.cursor.bytes().first(blank.bytes_begun()), key_id, instance, digests);
    return failed(result) ? result : put_tags(stream, budget, digests);
}

}  // namespace

PymResult zep_omc_int_pym_get_md(const pym_handle& parser, const pym_byte_ranges& frame,
                                 std::span<uint8_t> container, ProtectionStatus& status,
                                 pym_md_mem& memory)
{
    pym_instance* instance = instance_of(parser, PymMode::parse);
    if (!instance) return PymResult::bad_argument;
    status = ProtectionStatus::none;
    if (container.empty()) return PymResult::unsupported;

    pym_arena arena;
    if (const auto result = open_arena(memory, arena); failed(result)) return result;
    pym_md_set* set = new_set(arena);
    if (!set) return PymResult::no_room;

    // The work block of a parse instance is sized for two tags of the greatest length: the primary
    // takes the first half, the secondary the second.
    uint8_t* tags = work_area<uint8_t>(parser).data();
    pym_protection received{.primary = tags, .secondary = tags + emdf::kMaxProtectionLength};
    pym_brw stream = open_bit_stream(container);
    PymResult result = zep_omc_int_pym_parse_bitstream(stream, arena, memory, &received, *set);
    if (failed(result)) return result;
    memory.used = zep_omc_int_pym_mem_size(arena);

    result = zep_omc_int_pym_check_bitstream_protection(frame, container, received,
                                                        set->config.key_id, *instance, status);
    // Comes before the result is tested, so the container gets its bits back even when the check
    // fails.
    restore_protection_bits(stream, received);
    if (failed(result)) {
        std::memset(memory.start, 0, memory.size);
        memory.used = 0;
    }
    return result;
}

PymResult zep_omc_int_pym_get_payload_info(std::span<const uint8_t> container, uint64_t index,
                                           pym_payload& payload)
{
    if (container.size() >= kOversizedContainer) return PymResult::bad_argument;
    pym_brw stream = open_bit_reader(container);
    ContainerConfig config;
    PymResult result = zep_omc_int_pym_parse_frame_config(stream, config);
    // Index 2 skims three payloads and leaves the third in `payload`. Meeting the end marker on
    // the way means that there are too few.
    for (uint64_t i = 0; i <= index && !failed(result); ++i) {
        result = skim_payload(stream, payload);
        if (!failed(result) && payload.id == kPayloadIdEnd) result = PymResult::no_such_payload;
    }
    return result;
}

PymResult zep_omc_int_pym_get_bitstream(const pym_handle& writer, const BitBudget& budget,
                                        const pym_md_set& set, const pym_byte_ranges& frame,
                                        std::span<uint8_t> buffer, uint64_t& size)
{
    if (set.payload_count != 0 && !set.payloads) return PymResult::bad_argument;
    if (budget.primary_length == 0 && budget.secondary_length == 0) return PymResult::unprotected;
    pym_instance* instance = instance_of(writer, PymMode::write);
    // Histories exist only if the instance was opened with a history depth above 0.
    if (!instance || (budget.secondary_length != 0 && !instance->histories)) {
        return PymResult::bad_argument;
    }

    const bool size_only = budget.capacity == 0 || buffer.empty();
    pym_brw stream;
    if (!size_only) {
        const PymResult result = check_signing(*instance, budget, set.config.key_id, buffer);
        if (failed(result)) return result;
        zep_omc_int_pym_brw_init(stream, buffer.data(), budget.capacity);
    }
    uint64_t bits = 0;
    const PymResult body = zep_omc_int_pym_write_bitstream(
        &writer, set, PayloadOrder::priority, budget, &bits, size_only ? nullptr : &stream);
    // Leaving payloads out still gives a container, so signing goes on, and the caller gets that
    // result together with the size.
    if (failed(body) && body != PymResult::payloads_left_out) return body;

    if (!size_only) {
        const PymResult result =
            append_protection(stream, budget, frame, set.config.key_id, *instance);
        if (failed(result)) return result;
    }
    // A byte that is only begun counts in full: 81 bits take 11 bytes.
    size = (bits + 7) / 8;
    return body;
}

}  // namespace omc
