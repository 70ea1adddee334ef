/*
 * Keeps one node per channel with the gains to both ears and the sends to the room, derived from a
 * source record. An update rebuilds a node only if its record differs or the listener has turned.
 * The position is pulled into the box of its zone, turned with the head, and then either panned or
 * run through the head model; far zones also feed the room. Zones are not compared, so whoever
 * changes them must clear the nodes.
 */
#include "postproc/spatial/virtualizer/advanced/source_filters.h"

#include <algorithm>
#include <cmath>

#include "postproc/spatial/virtualizer/advanced/direction_model.h"
#include "postproc/spatial/virtualizer/advanced/model_rates.h"

namespace nuv {
namespace {

constexpr float kUnitQ14 = 16384;
constexpr float kUnitQ15 = 32768;

// The room's amplitude against the direct sound's at a depth of 1; it grows as the depth's root.
constexpr float kRoomLevel = 0.1f;
// Loudspeakers stand in a room already.
constexpr float kRoomShareOnSpeakers = 0.5f;

// The casts come before the subtraction, since the unsigned coordinates would wrap: x = 32767 has
// to give about -1.
Position listener_position(const nuv_tvox_advvirt_speaker& source)
{
    return {1 - static_cast<float>(source.y) / kUnitQ14,
            1 - static_cast<float>(source.x) / kUnitQ14, static_cast<float>(source.z) / kUnitQ15};
}

// Towards the listener, so the direction stays.
Position pulled_inside(Position position, const nuv_tvox_advvirt_extent& zone)
{
    const float coordinates[] = {position.front, position.left, position.up};
    float factor = 1;
    for (size_t axis = 0; axis < zone.bounds.size(); ++axis) {
        const float coordinate = coordinates[axis];
        // A coordinate of zero lies on no side of the listener, sets no limit and must not become
        // a divisor.
        if (coordinate == 0) continue;
        const float bound = coordinate > 0 ? zone.bounds[axis].high : zone.bounds[axis].low;
        // The tightest axis wins, as the factor can only shrink. For (1, 1, 0) with upper bounds
        // of 0.5 and 0.8 it becomes 0.5 and stays there, giving (0.5, 0.5, 0). A bound on the
        // other side of zero gives 0.
        factor = std::clamp(bound / coordinate, 0.0f, factor);
    }
    return {position.front * factor, position.left * factor, position.up * factor};
}

Position rotated(Position position, const Orientation& matrix)
{
    const auto row = [&](size_t first) {
        return (static_cast<float>(matrix[first]) * position.front +
                static_cast<float>(matrix[first + 1]) * position.left +
                static_cast<float>(matrix[first + 2]) * position.up) /
               kUnitQ14;
    };
    return {row(0), row(3), row(6)};
}

// Equal-power weights of the positive and the negative end of an axis.
std::array<float, 2> pan(float coordinate)
{
    // In units of pi: 1 gives weights (1, 0), 0 gives (0.707, 0.707) and -1 gives (0, 1). The
    // clamp matters because turning a corner of the room can carry a coordinate beyond 1.
    const double angle = (1 - std::clamp(coordinate, -1.0f, 1.0f)) / 4.0;
    return {static_cast<float>(zep::ct::cos_pi(angle)), static_cast<float>(zep::ct::sin_pi(angle))};
}

void make_low_frequency(SourceNode& node, const nuv_tvox_advvirt_model& model, float gain)
{
    const ModelRate& rate = find_model_rate(model.sample_rate);
    for (unsigned bin = 0; bin < kHybridSubBands; ++bin) {
        node.gains[0][bin].re = node.gains[1][bin].re = gain * rate.lfe_weights[bin];
    }
}

// Only the left-right coordinate counts here; front, back and height make no difference, and all
// bands get the same real gain.
void make_panned(SourceNode& node, Position position, float gain)
{
    const std::array<float, 2> weights = pan(position.left);
    for (unsigned ear = 0; ear < kEars; ++ear) {
        std::fill_n(node.gains[ear].begin(), kHybridBands, tqs_cplx{gain * weights[ear], 0});
    }
}

// Adds to what is there, so the gains must start at zero, and each response needs a coefficient
// set.
void add_ear_response(SlotVector& gains, const EarModel& ear, const Basis& basis, float gain)
{
    for (size_t response = 0; response < ear.responses.size(); ++response) {
        const float weight = gain * dot(basis, ear.coefficients[response]);
        for (unsigned bin = 0; bin < kHybridSlotStride; bin += kBinsPerVector) {
            simd::store(&gains[bin], simd::mul_add(simd::load(&ear.responses[response][bin]),
                                                   simd::splat(weight), simd::load(&gains[bin])));
        }
    }
}

void make_direct(SourceNode& node, const nuv_tvox_advvirt_model& model, Position position,
                 float depth, float gain)
{
    const EarView view = NUV_TVOX_PVT_advvirt_ear_basis(
        model, model.ear_offset == 0 ? direction_of(position) : position, {.distance = depth});
    for (unsigned ear = 0; ear < kEars; ++ear) {
        add_ear_response(node.gains[ear], model.ears[ear], view.bases[ear], gain);
    }
    // Only the farther ear is delayed, as a phase turn per bin, and only in the lowest kPhaseBins.
    // It has to follow the summing of the responses, which it multiplies.
    SlotVector& far_ear = node.gains[view.left_is_farther ? 0 : 1];
    for (unsigned bin = 0; bin < head::kPhaseBins; ++bin) {
        far_ear[bin] =
            far_ear[bin] *
            head::delay_factor(view.delay, nuv_tvox_bin_centre_frequencies[bin]).rounded();
    }
}

// Each line of the room stands for one of its corners.
void make_sends(SourceNode& node, Position position, float gain)
{
    const Direction direction = direction_of(position);
    const std::array<float, 2> front_back = pan(direction.front);
    const std::array<float, 2> left_right = pan(direction.left);
    for (unsigned line = 0; line < kRoomLines; ++line) {
        node.sends[line] = gain * front_back[line / 2] * left_right[line % 2];
    }
    node.is_far = true;
}

// The source is passed by value because a turn of the head passes the node's own record, which the
// first assignment overwrites. That assignment also clears gains, sends and is_far, so an inactive
// source ends up silent but remembered.
void synthesise(SourceNode& node, nuv_tvox_advvirt_speaker source, const SourceFilters& filters,
                const nuv_tvox_advvirt_model& model)
{
    node = {source};
    if (!source.active) return;
    float gain = static_cast<float>(source.gain) / kUnitSourceGain;
    if (source.is_lfe) return make_low_frequency(node, model, gain);

    const nuv_tvox_advvirt_extent& zone = filters.zones[std::min(source.zone, kZones - 1)];
    // The box is fixed to the room, so the position is pulled inside before it turns with the
    // head.
    const Position position =
        rotated(pulled_inside(listener_position(source), zone), filters.orientation);
    if (source.zone == kPannedZone) return make_panned(node, position, gain);

    const float depth = std::max(zone.depth, 1.0f);
    if (source.zone >= kFirstFarZone) {
        const float room =
            kRoomLevel * std::sqrt(depth) * (source.binaural ? 1 : kRoomShareOnSpeakers);
        // Keeps the total power: at a depth of 4 on headphones room is 0.2, the direct gain falls
        // to 0.981 and the sends get 0.196, whose squares add up to 1.
        gain /= std::sqrt(1 + room * room);
        make_sends(node, position, gain * room);
    }
    make_direct(node, model, position, depth, gain);
}

}  // namespace

void NUV_TVOX_PVT_advvirt_filters_update(SourceFilters& filters,
                                         const nuv_tvox_advvirt_model& model,
                                         const nuv_tvox_advvirt_speaker* sources, unsigned channels,
                                         const Orientation* orientation)
{
    const bool has_turned = orientation && *orientation != filters.orientation;
    // Stored before the loop, since synthesise reads the orientation from the filters.
    if (has_turned) filters.orientation = *orientation;

    // Counted anew over all channels in use, because nodes that are not rebuilt can be far as
    // well.
    filters.far_sources = 0;
    for (unsigned channel = 0; channel < channels; ++channel) {
        SourceNode& node = filters.nodes[channel];
        if (sources && node.source != sources[channel]) {
            synthesise(node, sources[channel], filters, model);
        } else if (has_turned && node.source) {
            synthesise(node, *node.source, filters, model);
        }
        filters.far_sources += node.is_far;
    }
}

}  // namespace nuv
