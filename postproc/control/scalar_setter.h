// How a setter of one or two numbers writes its row of scalar_params.h.
#pragma once

#include <optional>

#include "postproc/base/scalar_params.h"
#include "postproc/control/pending_edit.h"

namespace nuv {

// What the row stores for `value` on this instance, or nothing when the call is to be ignored.
template <class Row>
auto convert_for(const nuv_tvox_state& state, const Row& row, typename Row::Argument value)
{
    const InstanceConfig& config = state.config;
    using Stored = decltype(stored_value(row, value));
    if constexpr (requires { row.convert.accepts(value, config); }) {
        if (!row.convert.accepts(value, config)) return std::optional<Stored>{};
    }
    if constexpr (requires { row.convert.store(value, config); }) {
        return std::optional<Stored>{row.convert.store(value, config)};
    } else {
        return std::optional<Stored>{row.convert.store(value)};
    }
}

template <class Row>
void set_scalar(nuv_tvox_state* state, const Row& row, typename Row::Argument value)
{
    if (!all_given(state)) return;
    const auto stored = convert_for(*state, row, value);
    if (!stored) return;
    PendingEdit edit(*state, row.group);
    row.field.each(state->pending, [&](auto& slot) { edit.set(slot, *stored); });
}

// The two ends of a range, which share a group. A range whose ends are reversed is ignored.
template <class LowRow, class HighRow>
void set_scalar_range(nuv_tvox_state* state, const LowRow& low_row, const HighRow& high_row,
                      typename LowRow::Argument low, typename HighRow::Argument high)
{
    if (!all_given(state)) return;
    const auto low_end = *convert_for(*state, low_row, low);
    const auto high_end = *convert_for(*state, high_row, high);
    if (low_end > high_end) return;
    PendingEdit edit(*state, low_row.group);
    low_row.field.each(state->pending, [&](auto& slot) { edit.set(slot, low_end); });
    high_row.field.each(state->pending, [&](auto& slot) { edit.set(slot, high_end); });
}

}  // namespace nuv
