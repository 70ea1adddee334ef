// How every setter writes: compare and store under the instance mutex.
#pragma once

#include <type_traits>

#include "postproc/control/mutex.h"
#include "postproc/control/state.h"

namespace nuv {

// Holds the mutex while it lives. A value that differs marks `groups` and asks for a commit.
class PendingEdit {
public:
    PendingEdit(nuv_tvox_state& state, ParamGroup groups)
        : lock_(state.mutex), state_(state), groups_(groups)
    {
    }

    // `slot` is part of the pending parameters. Returns whether it changed.
    template <class T>
    bool set(T& slot, const std::type_identity_t<T>& value)
    {
        if (slot == value) return false;
        slot = value;
        mark();
        return true;
    }

    void mark()
    {
        state_.changed_groups = state_.changed_groups | groups_;
        state_.params_changed = true;
    }

private:
    const ScopedLock lock_;
    nuv_tvox_state& state_;
    const ParamGroup groups_;
};

// The rule of zepdec/postproc.h for pointers: a call that lacks one it needs changes nothing.
template <class... Pointers>
constexpr bool all_given(const Pointers*... pointers)
{
    return ((pointers != nullptr) && ...);
}

// A list of no values may be null.
template <class T>
constexpr bool is_list(uint32_t count, const T* values)
{
    return count == 0 || values != nullptr;
}

template <class T>
void set_pending(nuv_tvox_state* state, T& slot, const std::type_identity_t<T>& value,
                 ParamGroup groups = ParamGroup::none)
{
    PendingEdit(*state, groups).set(slot, value);
}

}  // namespace nuv
