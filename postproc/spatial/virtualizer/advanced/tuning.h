// The three records that tune the advanced virtualizer.
#pragma once

#include <span>

#include "postproc/base/rate_config.h"
#include "postproc/spatial/virtualizer/advanced/direction_basis.h"
#include "postproc/spatial/virtualizer/model/slot_vector.h"

namespace nuv {

// The room. The renderer reads the band count; the rest is only kept, in the order of the blob.
struct nuv_tvox_advvirt_sections {
    uint32_t band_count = 0;  // hybrid bands that have a room; with none it is off

    uint32_t response_shift = 0;
    std::span<const int32_t> section_counts{};
    std::span<const float> section_values{};
    float mode = 0;
    std::span<const float> band_matrices{};  // 16 per band
    std::array<int32_t, 5> sizes{};
    std::span<const float> band_outputs{};  // 8 per band
    std::array<float, 16> matrix{};
    std::span<const float> band_gains{};  // 4 per band
    std::span<const int32_t> response_words{};
    std::span<const SlotVector> responses{};
    std::span<const float> response_values{};  // 16 per response
    std::array<uint32_t, 2> processing_sizes{};
};

struct Interval {
    float low;
    float high;
};

// How far away the sources of a zone are, and the box that holds them.
struct nuv_tvox_advvirt_extent {
    std::array<Interval, 3> bounds;
    float depth;  // the length that one unit of position stands for, in metres
    float inverse_depth;
    std::array<float, 2> position;
    float scale;
    float weight;
};

inline constexpr unsigned kZones = 4;
inline constexpr uint32_t kPannedZone = 0;
inline constexpr uint32_t kFirstFarZone = 2;  // far sources are heard in the room
using Zones = std::array<nuv_tvox_advvirt_extent, kZones>;

struct RoomGeometry {
    std::array<float, 2> position;
    std::array<float, 3> offsets;
    std::array<float, 3> widths;
};

// The gain at a bin is the sum over r of (basis . coefficients[r]) * responses[r][bin].
struct EarModel {
    std::span<const Basis> coefficients;
    std::span<const SlotVector> responses;
    Basis path;  // the way around the head, in units of twice the path scale
};

// The head.
struct nuv_tvox_advvirt_model {
    uint32_t sample_rate = 0;
    uint32_t settle_slots = 0;  // in which the room dies away
    Zones zones{};              // for a renderer that was given no configuration
    RoomGeometry geometry{};
    PerEar<EarModel> ears{};
    float ear_offset = 0;  // from the middle of the head, in metres
    float path_scale = 0;  // metres
    bool default_rendering_flag = true;

    // Only kept.
    bool has_real_responses = true;
    std::array<float, 2> levels{};
    int32_t raw_word = 0;
    std::span<const int32_t> selectors{};
    std::span<const float> selected_values{};  // one for each selector that is 1
    std::array<float, 3> further_values{};
    std::array<int32_t, 2> further_words{};
};

// Responses for fixed positions. Only kept.
struct nuv_tvox_advvirt_extension {
    struct Entry {
        PerEar<SlotVector> responses;
        std::array<float, 4> values;
        uint32_t index;  // mirror images share one
    };
    static constexpr unsigned kSlots = 97;

    uint32_t entry_count = 0;
    uint32_t shift = 0;
    std::array<const Entry*, kSlots> slots{};
};

// The renderer needs the first two.
struct nuv_tvox_advvirt_tuning {
    const nuv_tvox_advvirt_sections* sections = nullptr;
    const nuv_tvox_advvirt_model* model = nullptr;
    const nuv_tvox_advvirt_extension* extension = nullptr;
};

// Fitted to the head model at compile time. Our own design.
nuv_tvox_advvirt_tuning built_in_tuning(const RateConfig& rate);

}  // namespace nuv
