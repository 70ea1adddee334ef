/*
 * Keeps a queue of metadata records on a timeline and answers what is in force at a given tick.
 * Added records are duplicated into storage set aside at init, in order of their origins, and
 * those origins move back as time goes on. The queries share one search, from the newest record
 * that has begun back to older ones. Ticks and origins count from the same moving zero, so ticks
 * taken before an advance no longer fit after it.
 */
#include "decoder/objects/render/framer.h"

#include <algorithm>

#include "common/carver.h"
#include "decoder/objects/render/translator.h"

namespace omc {
namespace {

using Entry = oamd_framer::Entry;

oamd_framer* lay_out(zep::Carver& memory, const oamdi_init_info& limits, uint32_t capacity)
{
    auto* framer = memory.take<oamd_framer>();
    auto* entries = memory.take<Entry>(capacity);
    for (uint32_t i = 0; i < capacity; ++i) {
        // The space is reserved in the measuring run too, so that it is counted; entries are
        // written only when there is memory behind them.
        void* storage = memory.reserve(zep_omc_int_oamdi_query_mem(limits));
        if (memory.live()) entries[i].storage = storage;
    }
    if (memory.live()) *framer = {.entries = {entries, capacity}, .limits = limits};
    return framer;
}

// Its storage goes to the end of the queue, to be used again.
void drop_oldest(oamd_framer& framer)
{
    // Turning the whole queue keeps the live entries in one piece from the front, oldest first,
    // which the searches rely on. No storage pointer is lost or held twice.
    std::rotate(framer.entries.begin(), framer.entries.begin() + 1, framer.entries.end());
    --framer.count;
}

// Asks the entries that have begun by `tick`, newest first, until ask(record, position) is true.
// A record whose first update is still to come thus leaves the one before it in force.
template <class Ask>
bool ask_entries(const oamd_framer& framer, int32_t tick, uint32_t window, Ask ask)
{
    uint32_t begun = framer.count;
    while (begun > 0 && framer.entries[begun - 1].origin > tick) --begun;
    // Only the newest record that has begun is measured against the window. If it passes, older
    // ones may answer however long ago they began.
    if (begun == 0 || tick - framer.entries[begun - 1].origin > window) return false;
    while (begun-- > 0) {
        const Entry& entry = framer.entries[begun];
        if (ask(*entry.record, static_cast<uint32_t>(tick - entry.origin))) return true;
    }
    return false;
}

}  // namespace

size_t zep_omc_int_oamd_framer_query_memory(const oamdi_init_info& limits, uint32_t capacity)
{
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, limits, capacity); });
}

oamd_framer* zep_omc_int_oamd_framer_init(const oamdi_init_info& limits, uint32_t capacity,
                                          uint32_t window, void* memory)
{
    zep::Carver carver(memory);
    oamd_framer* framer = lay_out(carver, limits, capacity);
    framer->window = window;
    return framer;
}

const oamdi_ctx* zep_omc_int_oamd_framer_add(oamd_framer& framer, const oamdi_ctx& metadata,
                                             int32_t origin)
{
    while (framer.count > 0 && framer.entries[framer.count - 1].origin >= origin) --framer.count;
    // Records at or after the new origin are gone by now, so origins stay strictly ascending: 0,
    // 512 and 1024 with a new 512 become 0 and 512. If the queue is still full, the oldest makes
    // room, which takes a capacity of at least one.
    if (framer.count == framer.entries.size()) drop_oldest(framer);

    Entry& entry = framer.entries[framer.count++];
    entry.origin = origin;
    // The result sits in the entry's storage, which a later add may write over.
    entry.record = zep_omc_int_oamdi_duplicate(framer.limits, entry.storage, metadata);
    return entry.record;
}

void zep_omc_int_oamd_framer_progress_time(oamd_framer& framer, uint32_t ticks)
{
    // An origin of 100 is -156 after 256 ticks; a negative one lies in the past.
    for (Entry& entry : framer.entries.first(framer.count)) entry.origin -= ticks;
    while (framer.count > 0 && -framer.entries.front().origin >= framer.window) drop_oldest(framer);
}

uint32_t zep_omc_int_oamd_framer_get_metadata(const oamd_framer& framer, int32_t tick,
                                              uint32_t window, uint32_t& remaining_ramp,
                                              uint32_t& ramp_duration, oari_prog_input& program,
                                              std::span<oari_obj_input> objects)
{
    uint32_t object_count = 0;
    ask_entries(framer, tick, window, [&](const oamdi_ctx& record, uint32_t position) {
        // An update without objects answers too.
        uint32_t start = 0;
        // Records are read newest first into the same outputs, so a record that is passed over may
        // still have written to them before an older one is read. If no record is asked, the
        // outputs stay as they were and the count is zero.
        object_count = zep_omc_int_oamd_trans_read_oamdi(record, position, remaining_ramp,
                                                         ramp_duration, program, objects);
        return zep_omc_int_oamd_trans_last_update_sample(record, position, start);
    });
    return object_count;
}

bool zep_omc_int_oamd_framer_last_update_sample(const oamd_framer& framer, int32_t tick,
                                                uint32_t window, int32_t& update_tick)
{
    return ask_entries(framer, tick, window, [&](const oamdi_ctx& record, uint32_t position) {
        uint32_t start = 0;
        if (!zep_omc_int_oamd_trans_last_update_sample(record, position, start)) return false;
        // Position is tick less origin, so this comes to origin plus start. At tick 100, with an
        // origin of 40 and a start of 20, it is 100 - (60 - 20) = 60.
        update_tick = tick - static_cast<int32_t>(position - start);
        return true;
    });
}

bool zep_omc_int_oamd_framer_get_next_gradient_change(const oamd_framer& framer, int32_t tick,
                                                      int32_t& change_tick)
{
    bool found = false;
    const auto consider = [&](int64_t candidate) {
        // The earliest candidate wins, and one on the tick itself counts. The caller's value in
        // change_tick is not read before a first candidate has been found.
        if (candidate < tick || (found && candidate >= change_tick)) return;
        change_tick = static_cast<int32_t>(candidate);
        found = true;
    };

    uint32_t remaining = 0;
    const auto is_ramping = [&](const oamdi_ctx& record, uint32_t position) {
        return zep_omc_int_oamd_trans_get_ramp_length_remaining(record, position, remaining);
    };
    // The sum is made in 64 bits, so a long ramp late on the timeline cannot overflow before it is
    // compared.
    if (ask_entries(framer, tick, framer.window, is_ramping)) consider(int64_t{tick} + remaining);

    // Records that have not begun yet take part too, since the next change may be the start of one
    // of their blocks.
    for (const Entry& entry : framer.entries.first(framer.count)) {
        const oamdi_md_update_info& timing = zep_omc_int_oamdi_get_md_update_info(*entry.record);
        for (uint32_t block = 0; block < timing.block_count; ++block) {
            consider(entry.origin + timing.start_of(block));
        }
    }
    return found;
}

}  // namespace omc
