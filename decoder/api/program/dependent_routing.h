// Decides which channels of a dependent substream output 0 plays, and in which slots.
#pragma once

#include "decoder/api/program/substream.h"

namespace omc {

enum class DependentMode {
    unused,
    partial,  // the output's layout has only one of two extra channels
    full,
};

struct DependentRouting {
    DependentMode mode = DependentMode::unused;
    SlotRoute independent = kStraightRoute;
    SlotRoute dependent{kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot, kNoSlot};
    DependentChannels channels;
    bool splits_cs = false;  // into a rear pair, which is what `channels` then has

    bool is_used() const { return mode != DependentMode::unused; }
};

// `dependent` may be null. One that does not add up to a known layout is left unused.
DependentRouting zep_omc_int_mapdecbufs(bool for_objects, const Output& output,
                                        const bsi_info& independent, const bsi_info* dependent);

}  // namespace omc
