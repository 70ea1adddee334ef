// What the JOC decoder needs to order its objects like the metadata and to have them rendered.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/objects/joc/dimensions.h"
#include "decoder/objects/oamd/record.h"
#include "decoder/objects/render/renderer.h"

namespace omc {

// Values of jocd_render::lfe_position besides an index.
inline constexpr int32_t kLfeUnplaced = -2;  // no metadata: it stays in front of the objects
inline constexpr int32_t kLfeAbsent = -1;    // the metadata has none: silent, behind the objects

struct jocd_render {
    // ---- Metadata ----
    oamdi_ctx* metadata = nullptr;  // the last that was accepted
    oamdi_ctx* incoming = nullptr;  // where a payload is parsed before it is trusted
    int32_t lfe_position = kLfeUnplaced;
    // Its time origin: the slot of the frame, if any, and the sample within it.
    int64_t metadata_slot = -1;
    uint32_t metadata_remainder = 0;
    uint32_t object_count = 0;  // of this frame, with the LFE

    // ---- Rendering ----
    bool enabled = false;
    uint32_t channel_count = 0;
    fboar_ctx* renderer = nullptr;
    void* renderer_scratch = nullptr;
    fboar_gain_matrix gains{};
    // The objects of one decode call.
    std::array<QmfChannel, kMaxObjectChannels> work_channels{};

    uint32_t output_channels() const { return enabled ? channel_count : kMaxObjectChannels; }

    // Where the LFE stands among the objects.
    uint32_t lfe_channel() const
    {
        const auto count = static_cast<int32_t>(object_count);
        const int32_t position = lfe_position == kLfeAbsent ? count - 1 : lfe_position;
        return position > 0 && position < count ? static_cast<uint32_t>(position) : 0;
    }
};

}  // namespace omc
