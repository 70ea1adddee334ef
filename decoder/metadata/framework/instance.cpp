/*
 * Sizes and opens instances inside two blocks that the caller supplies. The sizes are computed in
 * one place, and opening repeats that computation to check the blocks before it writes to them.
 * For parsing and writing, the instance block holds the instance itself, the history records,
 * their digests, and then the payload buffer in what is left over. Later operations get back to
 * the instance through the handle, which also tells them whether the mode suits them.
 */
#include "decoder/metadata/framework/instance.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "decoder/metadata/container/arena.h"
#include "decoder/metadata/container/syntax.h"
#include "decoder/metadata/framework/payload_buffer.h"

namespace omc {
namespace {

// Callers size the payload buffer by adding to the queried size, so these are fixed numbers.
constexpr uint64_t kHeadBytes = 24;
constexpr uint64_t kInstanceBytes = 64;
constexpr uint64_t kBytesPerKey = 72;
// A struct that outgrows its fixed share stops the build here, instead of running into the area
// behind it.
static_assert(sizeof(InstanceHead) <= kHeadBytes && sizeof(pym_instance) <= kInstanceBytes &&
              sizeof(pym_cb) <= kBytesPerKey);

constexpr uint64_t kDigestBytes = sizeof(Sha256Digest);
constexpr uint64_t kParseWorkBytes = 2 * emdf::kMaxProtectionLength;
constexpr uint64_t kWriteWorkBytes = 4064;

bool is_usable_block(const void* block)
{
    return block && alignment_lead(block) == 0;
}

// The records of the keys come first, then the digests of one key after another. The space that
// query_mem counts per key covers both.
pym_cb* open_histories(pym_arena arena, uint64_t key_count, uint32_t depth)
{
    auto* histories = arena_take<pym_cb>(arena, key_count);
    for (pym_cb& history : std::span(histories, key_count)) {
        zep_omc_int_pym_cb_init(history, arena_take<uint8_t>(arena, depth * kDigestBytes), depth,
                                kDigestBytes);
    }
    return histories;
}

}  // namespace

PymResult zep_omc_int_pym_query_mem(PymMode mode, uint32_t history_depth, const uint32_t* parameter,
                                    uint32_t key_count, pym_handle& handle)
{
    switch (mode) {
        case PymMode::parse: handle.work_size = kParseWorkBytes; break;
        case PymMode::write:
            // The block has room for at least one uint32_t per key; the fixed size is enough for
            // up to 1016 keys.
            handle.work_size = std::max<uint64_t>(kWriteWorkBytes, key_count * sizeof(uint32_t));
            break;
        case PymMode::reserved:
            if (!parameter) return PymResult::bad_argument;
            handle.instance_size = kHeadBytes;
            handle.work_size = kDigestBytes * key_count * *parameter;
            return PymResult::ok;
        default: return PymResult::inconsistent;
    }
    // With 32-byte digests, two keys and a depth of 4 need 64 + 2 * (72 + 4 * 32) = 464 bytes.
    handle.instance_size =
        kInstanceBytes + key_count * (kBytesPerKey + history_depth * kDigestBytes);
    return PymResult::ok;
}

PymResult zep_omc_int_pym_init(const pym_handle& handle, PymMode mode, uint32_t history_depth,
                               const uint32_t* parameter, pym_key_table keys)
{
    if (!is_usable_block(handle.instance_block) || !is_usable_block(handle.work_block)) {
        return PymResult::bad_argument;
    }
    pym_handle needed;
    const PymResult result = zep_omc_int_pym_query_mem(mode, history_depth, parameter,
                                                       static_cast<uint32_t>(keys.size()), needed);
    if (failed(result)) return result;
    if (handle.instance_size < needed.instance_size || handle.work_size < needed.work_size) {
        return PymResult::no_room;
    }

    auto* block = static_cast<uint8_t*>(handle.instance_block);
    std::memset(block, 0, handle.instance_size);
    std::memset(handle.work_block, 0, handle.work_size);
    if (mode == PymMode::reserved) {
        // query_mem has already refused a null parameter for this mode, so it can be read here.
        new (block) InstanceHead{mode, *parameter, keys};
        return PymResult::ok;
    }

    auto* instance = new (block) pym_instance{{mode, 0, keys}, nullptr, {}};
    if (history_depth > 0) {
        pym_arena arena;
        zep_omc_int_pym_mem_init(arena, block + kInstanceBytes,
                                 needed.instance_size - kInstanceBytes);
        instance->histories = open_histories(arena, keys.size(), history_depth);
    }
    // Starts at the queried size, not at the given one: with 464 bytes queried and 1464 given, the
    // buffer gets 1000.
    zep_omc_int_pym_pb_init(instance->payload_buffer, block + needed.instance_size,
                            handle.instance_size - needed.instance_size);
    return PymResult::ok;
}

pym_instance* instance_of(const pym_handle& handle)
{
    auto* head = static_cast<InstanceHead*>(handle.instance_block);
    // The mode is read through the head, because a reserved block holds nothing beyond it and must
    // not be taken for a pym_instance.
    if (!head || !handle.work_block || head->mode == PymMode::reserved) return nullptr;
    return static_cast<pym_instance*>(head);
}

pym_instance* instance_of(const pym_handle& handle, PymMode mode)
{
    pym_instance* instance = instance_of(handle);
    return instance && instance->mode == mode ? instance : nullptr;
}

}  // namespace omc
