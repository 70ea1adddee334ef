/*
 * Keeps the order of the substreams as bit masks. Recording a frame tests and sets a bit for the
 * current slice, and a dependent frame goes under the highest independent id recorded so far, so
 * frames must be recorded in stream order. Estimating takes the previous slice as a pattern and
 * looks for the first bit that the current one lacks. A result other than ok leaves the masks and
 * the output arguments unchanged.
 */
#include "decoder/api/input/history.h"

#include <algorithm>
#include <bit>

#include "decoder/core/frame/format.h"

namespace omc {
namespace {

constexpr bool is_id(int id)
{
    return id >= 0 && id < kSubstreamIds;
}

constexpr bool has(uint8_t mask, int id)
{
    return (mask >> id & 1) != 0;
}

// -1 for an empty mask.
constexpr int highest_id(uint8_t mask)
{
    return static_cast<int>(std::bit_width(mask)) - 1;
}

// Ids may skip but must rise: after 0 and 2 (mask 0b101), 3 is ok, 2 is a repeat and 1 is out of
// order.
HistoryResult add_in_order(uint8_t& mask, int id)
{
    if (has(mask, id)) return HistoryResult::repeat;
    if (highest_id(mask) > id) return HistoryResult::out_of_order;
    mask = static_cast<uint8_t>(mask | 1 << id);
    return HistoryResult::ok;
}

HistoryResult record_independent(tsh_history& history, int id)
{
    uint8_t& mask = history.current.independent;
    if (id > 0 && !has(mask, 0)) return HistoryResult::out_of_order;
    const HistoryResult result = add_in_order(mask, id);
    // With a new program the last time slice no longer says what comes next.
    if (result == HistoryResult::ok && !has(history.previous.independent, id)) {
        zep_omc_int_tsh_clearframehistory(history);
    }
    return result;
}

}  // namespace

HistoryResult zep_omc_int_tsh_recordframe(tsh_history& history, int strmtyp, int substreamid)
{
    if (!is_id(substreamid)) return HistoryResult::bad_id;
    if (strmtyp == kIndependentStream) return record_independent(history, substreamid);
    if (strmtyp != kDependentStream) return HistoryResult::unknown_place;
    const int program = highest_id(history.current.independent);
    if (program < 0) return HistoryResult::no_independent_substream;
    return add_in_order(history.current.dependent[program], substreamid);
}

bool zep_omc_int_tsh_hasframe(const tsh_history& history, int strmtyp, int substreamid)
{
    if (!is_id(substreamid)) return false;
    if (strmtyp == kIndependentStream) return has(history.current.independent, substreamid);
    const int program = highest_id(history.current.independent);
    return strmtyp == kDependentStream && program >= 0 &&
           has(history.current.dependent[program], substreamid);
}

HistoryResult zep_omc_int_tsh_estimatestreamtypeid(const tsh_history& history, int& strmtyp,
                                                   int& substreamid)
{
    const auto found = [&](int type, int id) {
        strmtyp = type;
        substreamid = id;
        return HistoryResult::ok;
    };
    const auto& [previous, current] = history;
    if (previous.independent == 0) return HistoryResult::unknown_place;
    // With equal masks the slice has had all that the last one had, so a new slice is due, which
    // starts with independent substream 0.
    if (previous == current) return found(kIndependentStream, 0);

    // Programs below the highest one recorded are passed over, as their frames can no longer come
    // in order. For an empty mask, max turns -1 into program 0.
    for (int program = std::max(highest_id(current.independent), 0); is_id(program); ++program) {
        if (!has(previous.independent, program)) continue;
        if (!has(current.independent, program)) return found(kIndependentStream, program);
        // With 0b011 last time and 0b001 now, `missing` is 0b010, whose lowest set bit gives id 1.
        const auto missing =
            static_cast<uint8_t>(previous.dependent[program] & ~current.dependent[program]);
        if (missing != 0) return found(kDependentStream, std::countr_zero(missing));
    }
    return HistoryResult::unknown_place;
}

HistoryResult zep_omc_int_tsh_getcurrentdframemask(const tsh_history& history, int program,
                                                   uint8_t& mask)
{
    if (!is_id(program)) return HistoryResult::bad_id;
    mask = history.current.dependent[program];
    return HistoryResult::ok;
}

}  // namespace omc
