/*
 * Turns an object's position into gains for the speakers of its zone and spreads them over the
 * channels of the layout. The source is first placed in a region, then shifted in depth by the
 * balances, then panned by one of several methods, and last scaled by trim and gain. Balance and
 * snapping change the source itself, so later steps see the moved position. Trim, balances and
 * room warping persist in the panner from one program setting to the next.
 */
#include "decoder/objects/render/panner/object_panner.h"

#include <algorithm>
#include <cstdlib>

#include "common/carver.h"
#include "decoder/objects/render/base/gain_vector.h"
#include "decoder/objects/render/panner/point_panner.h"
#include "decoder/objects/render/panner/size_panner.h"

namespace omc {
namespace {

// The balances leave these depths, and all beyond them, in place.
constexpr float kBalanceFront = 0.05f;
constexpr float kBalanceBack = 0.95f;
// The square of a distance of 0.2, which spares the square root.
constexpr float kSnapDistanceSquared = 0.04f;
// Depths run from 0 at the front to 1 at the back; the balances warp each half on its own.
constexpr float kMiddleDepth = 0.5f;

// An object on its way through the panner.
struct Source {
    const Region& region;
    Position position;
    bool elevation;
    // These two depths are measured in the stretched scale of their plane, whereas position.y
    // stays in room depth.
    float y_ceiling;
    float y_floor;

    SpeakerGains pan_at(float x) const
    {
        SpeakerGains gains;
        zep_omc_int_point_panner_get_gains(region, {x, position.y, position.z}, elevation, gains,
                                           y_ceiling, y_floor);
        return gains;
    }
};

obj_render_ctx* lay_out(zep::Carver& memory, const speaker_config& layout, bool with_size)
{
    auto* panner = memory.take<obj_render_ctx>();
    void* room = memory.reserve(zep_omc_int_room_config_query_memory(layout, with_size));
    if (!memory.live()) return nullptr;
    panner->room = zep_omc_int_room_config_init(layout, with_size, room);
    panner->with_size = with_size;
    return panner;
}

BalanceWarp balance_warp(int32_t balance)
{
    // A balance runs from -16 to 16, each step a sixteenth of the way.
    constexpr int32_t kFullBalance = 16;
    constexpr float kStep = 0.0625f;
    // The slope of the half that is squeezed: down to a ninth at full balance.
    constexpr float kLeastSlope = 0.11111111f;
    constexpr float kSlopeRange = 0.8888889f;  // 1 - kLeastSlope
    // The other half is stretched, so that the two slopes add up to this.
    constexpr float kSlopeSum = 2;

    // Returns slopes of exactly 1, which apply_balance tests for by equality.
    if (balance == 0) return {};
    const float slope =
        static_cast<float>(kFullBalance - std::abs(balance)) * kStep * kSlopeRange + kLeastSlope;
    const float offset = kBalanceFront - kBalanceFront * slope;
    // The back offset is the value that the front line reaches at the middle, so the two halves
    // meet without a jump.
    if (balance < 0) return {slope, offset, kSlopeSum - slope, kMiddleDepth * slope + offset};
    return {kSlopeSum - slope, -offset, slope, kMiddleDepth * (kSlopeSum - slope) - offset};
}

float warped(const BalanceWarp& warp, float depth)
{
    return depth < kMiddleDepth ? depth * warp.front_slope + warp.front_offset
                                : (depth - kMiddleDepth) * warp.back_slope + warp.back_offset;
}

Source place(const room_config_ctx& room, const oari_obj_input& object)
{
    // The regions stand in the same order as the mask indices. An index that is not listed gets
    // the whole room.
    const auto zone = std::ranges::find(kZoneMaskIndices, object.zone_mask_index);
    const Region& region = zone == kZoneMaskIndices.end()
                               ? room.regions[kWholeRoom]
                               : room.regions[zone - kZoneMaskIndices.begin()];
    Position position = from_q15(object.position);
    position.z = std::max(position.z, 0.0f);
    const auto depth_on = [&](const Plane& plane) {
        // With a depth warp of 2, a depth of 0.4 becomes 0.8, and everything from 0.5 on sits at
        // the back of the plane.
        return std::clamp(position.y * plane.depth_warp(), 0.0f, 1.0f);
    };
    return {region, position, object.elevation, depth_on(region.ceiling), depth_on(region.floor)};
}

void apply_balance(const obj_render_ctx& panner, Source& source)
{
    if (panner.listener_balance.back_slope == 1 && panner.top_bottom_balance.back_slope == 1) {
        return;
    }
    const float z = source.position.z;
    for (float* depth : {&source.y_ceiling, &source.y_floor, &source.position.y}) {
        // Each depth is judged by itself, so one may move while another, already near a wall,
        // stays.
        if (*depth <= kBalanceFront || *depth >= kBalanceBack) continue;
        *depth = (1 - z) * warped(panner.listener_balance, *depth) +
                 z * warped(panner.top_bottom_balance, *depth);
    }
}

// Two sources to the left and the right, as far apart as the walls allow.
SpeakerGains pan_diverged(const Source& source, float divergence)
{
    const float x = source.position.x;
    // Limited by the nearer wall so that the pair stays centred on the object. At x = 0.2 a
    // divergence of 0.5 shrinks to 0.2, which puts the sources at 0 and 0.4.
    const float spread = std::min({divergence, x, 1 - x});
    SpeakerGains gains = source.pan_at(x - spread);
    const SpeakerGains right = source.pan_at(x + spread);
    for (size_t i = 0; i < gains.size(); ++i) gains[i] += right[i];
    // Where both sources feed the same speaker their gains add up, so the sum has to be scaled
    // back.
    zep_omc_int_renderer_normalize_by_energy(gains);
    return gains;
}

// Moves the source onto its loudest speaker, if that is near.
SpeakerGains pan_snapped(Source& source)
{
    SpeakerGains gains = source.pan_at(source.position.x);
    const auto loudest = static_cast<uint32_t>(std::ranges::max_element(gains) - gains.begin());
    const Plane* plane = zep_omc_int_room_config_get_speaker_plane(source.region, loudest);
    // A speaker on neither plane offers no depth scale to measure with, so the point gains stand.
    if (plane == nullptr) return gains;

    const Position& target = source.region.positions[loudest];
    // Undoes the stretch of the plane. With a depth warp of 2, a speaker at y = 1 counts as 0.5
    // deep, and a source further back is held to 0.5 so that the distance does not grow behind the
    // last row.
    const float plane_depth = 1 / plane->depth_warp();
    const float dx = source.position.x - target.x;
    const float dy = std::min(source.position.y, plane_depth) - target.y * plane_depth;
    const float dz = source.position.z - target.z;
    if (dx * dx + dy * dy + dz * dz >= kSnapDistanceSquared) return gains;

    // Moves the source as well as the gains, because the trim is worked out from its position
    // afterwards.
    source.position = target;
    gains = {};
    gains[loudest] = 1;
    return gains;
}

SpeakerGains pan_extended(const Source& source, const oari_obj_input& object, bool width_only,
                          void* scratch)
{
    const float x = source.position.x;
    const float z = source.position.z;
    // The three extents are averaged into one size: 0.3, 0 and 0 give 0.1.
    const float size = from_q15((object.size[0] + object.size[1] + object.size[2]) / 3);
    const Position centre{x, source.y_ceiling * z + source.y_floor * (1 - z), z};
    // The size panner receives the point gains in the same array that holds its result.
    SpeakerGains gains = source.pan_at(x);
    zep_omc_int_size_panner_get_gains(source.region, centre, source.elevation, width_only, gains,
                                      scratch, size);
    return gains;
}

SpeakerGains pan(const obj_render_ctx& panner, const oari_obj_input& object, Source& source,
                 bool width_only, void* scratch)
{
    if (object.type == ObjectType::point) {
        // Snap takes precedence over divergence, and both apply to points only. An extended object
        // without size support falls through to the plain point below.
        if (object.snap) return pan_snapped(source);
        if (object.divergence > 0) return pan_diverged(source, from_q15(object.divergence));
    } else if (panner.with_size) {
        return pan_extended(source, object, width_only, scratch);
    }
    return source.pan_at(source.position.x);
}

}  // namespace

size_t zep_omc_int_obj_render_query_memory(const speaker_config& layout, bool with_size)
{
    return zep::carved_size([&](zep::Carver& memory) { lay_out(memory, layout, with_size); });
}

size_t zep_omc_int_obj_render_query_scratch(bool with_size)
{
    return with_size ? zep_omc_int_size_panner_query_scratch() : 0;
}

obj_render_ctx* zep_omc_int_obj_render_init(const speaker_config& layout, bool with_size,
                                            void* memory)
{
    zep::Carver carver(memory);
    return lay_out(carver, layout, with_size);
}

void zep_omc_int_obj_render_program_set(obj_render_ctx& panner, const ProgramTrim& trim,
                                        int32_t listener_balance, int32_t top_bottom_balance,
                                        bool warp)
{
    panner.trim = trim;
    panner.listener_balance = balance_warp(listener_balance);
    panner.top_bottom_balance = balance_warp(top_bottom_balance);
    zep_omc_int_room_config_warping_enable(*panner.room, warp);
}

void zep_omc_int_obj_render_process(const obj_render_ctx& panner, const oari_obj_input& object,
                                    bool is_bed, bool width_only, std::span<float> gains,
                                    void* scratch, float gain)
{
    Source source = place(*panner.room, object);
    // The balances must act before panning, and they take effect only in manual trim mode. A
    // bypassed object skips both them and the trim.
    if (!is_bed && !object.trim_bypass && panner.trim.mode == TrimMode::manual) {
        apply_balance(panner, source);
    }
    const SpeakerGains region_gains = pan(panner, object, source, width_only, scratch);

    const float trim = object.trim_bypass ? 1 : trim_gain(panner.trim, source.position);
    // A region may hold only some of the layout's speakers; clearing everything first silences
    // those outside the zone.
    std::ranges::fill(gains, 0.0f);
    for (uint32_t i = 0; i < source.region.speaker_count; ++i) {
        // Translates from the index within the region to the channel of the layout.
        gains[source.region.channels[i]] = region_gains[i] * trim * gain * kObjectGainScale;
    }
}

}  // namespace omc
