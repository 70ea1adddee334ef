// Derives each source's ear gains and room sends, and keeps them until the source moves.
#pragma once

#include <optional>

#include "postproc/base/call_input.h"
#include "postproc/spatial/virtualizer/advanced/tuning.h"
#include "postproc/spatial/virtualizer/room/feedback_network.h"

namespace nuv {

inline constexpr uint32_t kUnitSourceGain = 4096;

struct nuv_tvox_advvirt_speaker {
    bool is_lfe = false;
    bool active = false;
    uint32_t type = 0;
    // In a unit room, Q15: from the left wall, from the front wall, and up from the ears.
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t gain = 0;
    uint32_t zone = 0;
    bool binaural = false;  // heard on headphones

    bool operator==(const nuv_tvox_advvirt_speaker&) const = default;
};

// Panned, direct and low-frequency sources differ only in these values.
struct SourceNode {
    std::optional<nuv_tvox_advvirt_speaker> source;  // what the node was derived from
    bool is_far = false;
    PerLine<float> sends{};  // front left, front right, back left, back right
    PerEar<SlotVector> gains{};
};

struct SourceFilters {
    Zones zones{};
    Orientation orientation = kFacingForward;
    unsigned far_sources = 0;
    PerChannel<SourceNode> nodes{};
};

// Without `sources` or `orientation` the last ones hold.
void NUV_TVOX_PVT_advvirt_filters_update(SourceFilters& filters,
                                         const nuv_tvox_advvirt_model& model,
                                         const nuv_tvox_advvirt_speaker* sources, unsigned channels,
                                         const Orientation* orientation);

}  // namespace nuv
