#include "decoder/metadata/framework/body_writer.h"

#include <algorithm>
#include <limits>

#include "decoder/metadata/container/syntax.h"
#include "decoder/metadata/container/writer.h"
#include "decoder/metadata/framework/payload_buffer.h"

namespace omc {
namespace {

// What is left of the container for payloads.
class Room {
public:
    explicit Room(uint64_t capacity)
        : capacity_(capacity == 0 ? std::numeric_limits<uint64_t>::max() : capacity)
    {
    }

    bool take(uint64_t bits)
    {
        if (bits > capacity_ - used_) return false;
        used_ += bits;
        return true;
    }
    uint64_t used() const { return used_; }

private:
    uint64_t capacity_;
    uint64_t used_ = 0;
};

// One for each payload of the set: whether it is in the container.
using WrittenMarks = std::span<uint64_t>;

uint64_t protection_size(PayloadOrder order, const BitBudget& budget)
{
    if (order == PayloadOrder::list) return 8 * sizeof(ProtectionField);
    return 2 * emdf::kProtectionLengthBits +
           8 * (uint64_t{budget.primary_length} + budget.secondary_length);
}

bool write_if_it_fits(const pym_payload& payload, Room& room, BitSink& out)
{
    if (!room.take(zep_omc_int_pym_get_payload_size(payload))) return false;
    zep_omc_int_pym_write_payload(payload, out);
    return true;
}

PymResult write_in_set_order(const pym_md_set& set, Room& room, BitSink& out)
{
    for (const pym_payload* payload : set.entries()) {
        if (!write_if_it_fits(*payload, room, out)) return PymResult::no_room;
    }
    return PymResult::ok;
}

size_t most_important_unwritten(const pym_md_set& set, WrittenMarks written)
{
    auto best = static_cast<size_t>(std::find(written.begin(), written.end(), 0) - written.begin());
    for (size_t i = best + 1; i < written.size(); ++i) {
        const pym_payload& payload = *set.payloads[i];
        if (!written[i] && payload.carries_priority() &&
            payload.priority < set.payloads[best]->priority) {
            best = i;
        }
    }
    return best;
}

// Returns whether all were written.
bool write_by_priority(const pym_md_set& set, WrittenMarks written, Room& room, BitSink& out)
{
    std::fill(written.begin(), written.end(), 0);
    for (size_t done = 0; done < written.size(); ++done) {
        const size_t next = most_important_unwritten(set, written);
        if (!write_if_it_fits(*set.payloads[next], room, out)) return false;
        written[next] = 1;
    }
    return true;
}

// A timed payload would be wrong in a later container.
bool can_wait(const pym_payload& payload)
{
    return !payload.has(kPayloadDiscardUnknown) && !payload.is_timed();
}

void exchange_waiting(const pym_md_set& set, WrittenMarks written, pym_list& waiting, Room& room,
                      BitSink& out)
{
    for (size_t i = 0; i < written.size(); ++i) {
        if (!written[i] && can_wait(*set.payloads[i])) {
            zep_omc_int_pym_pb_insert(waiting, *set.payloads[i]);
        }
    }
    while (const ListEntry* entry = zep_omc_int_pym_pb_get_newest(waiting)) {
        if (!room.take(entry->bit_count)) return;
        out.copy(open_bit_reader({entry->data, entry->capacity}), entry->bit_count);
        if (failed(out.result())) return;
        zep_omc_int_pym_pb_remove(waiting);
    }
}

// The room that exchange_waiting() would take, if it pushed no payload out of a full buffer.
void measure_waiting(const pym_md_set& set, WrittenMarks written, const pym_list& waiting,
                     Room& room)
{
    for (size_t i = written.size(); i-- > 0;) {
        if (written[i] || !can_wait(*set.payloads[i])) continue;
        const uint64_t bits = zep_omc_int_pym_get_payload_size(*set.payloads[i]);
        if (!payload_buffer_can_hold(waiting, bits) || !room.take(bits)) return;
    }
    const ListEntry* entry = zep_omc_int_pym_pb_get_newest(waiting);
    while (entry && room.take(entry->bit_count)) entry = entry->older;
}

PymResult write_within_budget(const pym_handle& handle, const pym_md_set& set, bool size_only,
                              Room& room, BitSink& out)
{
    const WrittenMarks written = work_area<uint64_t>(handle).first(set.payload_count);
    const bool complete = write_by_priority(set, written, room, out);
    if (failed(out.result())) return out.result();

    pym_list& waiting = instance_of(handle)->payload_buffer;
    if (size_only) {
        measure_waiting(set, written, waiting, room);
    } else {
        exchange_waiting(set, written, waiting, room, out);
    }
    return complete ? PymResult::ok : PymResult::payloads_left_out;
}

}  // namespace

PymResult zep_omc_int_pym_write_bitstream(const pym_handle* handle, const pym_md_set& set,
                                          PayloadOrder order, const BitBudget& budget,
                                          uint64_t* bits_used, pym_brw* stream,
                                          const pym_writer& writer)
{
    const bool by_priority = order == PayloadOrder::priority;
    if (!bits_used && (by_priority || !writer.user)) return PymResult::inconsistent;
    if (by_priority) {
        if (!handle || !instance_of(*handle)) return PymResult::bad_argument;
        if (set.payload_count > work_area<uint64_t>(*handle).size()) return PymResult::no_room;
    }

    Room room(bits_used ? budget.capacity : 0);
    const uint64_t overhead =
        frame_config_size(set.config) + emdf::kPayloadIdBits + protection_size(order, budget);
    if (bits_used) *bits_used = overhead;
    if (!room.take(overhead)) return PymResult::no_room;

    BitSink out(stream, writer);
    zep_omc_int_pym_write_frame_config(set.config, out);
    const PymResult result = by_priority && budget.capacity != 0
                                 ? write_within_budget(*handle, set, !stream, room, out)
                                 : write_in_set_order(set, room, out);
    write_end_of_payloads(out);
    if (bits_used) *bits_used = room.used();
    return failed(out.result()) ? out.result() : result;
}

}  // namespace omc
