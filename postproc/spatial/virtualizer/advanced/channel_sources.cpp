/*
 * Turns each channel of a block into a source record with a position, a gain and a zone, then has
 * the advanced renderer mix those sources down to two ears. Positions come from a fixed table of
 * left loudspeakers, picked by layout and playback, and the right ones are mirrored from it. The
 * records are built afresh for every block; the renderer compares them with the ones it holds, so
 * an unchanged channel needs no new filters.
 */
#include "postproc/spatial/virtualizer/advanced/channel_sources.h"

namespace nuv {
namespace {

// listener_position later maps 0 to +1, kMiddle to 0 and kEnd to just above -1 for x and y.
constexpr uint32_t kMiddle = 16384;
constexpr uint32_t kEnd = 32767;

// The left loudspeaker of a pair; the right one is its mirror image and has the next type.
struct Place {
    uint32_t type;
    uint32_t x;
    uint32_t y;
    uint32_t z;
};

constexpr Place kFront{1, 0, 0, 0};
constexpr Place kFrontCentre{3, kMiddle, 0, 0};
constexpr Place kSubwoofer{4, 0, 0, 0};
constexpr Place kSide{5, 0, kMiddle, 0};
constexpr Place kBack{7, 0, kEnd, 0};
constexpr Place kTopFront{9, 0, 0, kEnd};
constexpr Place kTopMiddle{11, 0, kMiddle, kEnd};
constexpr Place kTopRear{13, 0, kEnd, kEnd};
// Loudspeakers in front cannot reach behind, so seven channels move up to make room.
constexpr Place kNarrowFront{17, 6923, 0, 0};
// In listener coordinates 6923 becomes 1 - 6923 / 16384 = 0.577, so this pair stands 60 degrees
// from the front and the narrow pair 30.
constexpr Place kForwardSide{19, 0, 6923, 0};

Place pair_place(unsigned left, ChannelLayout layout, Playback playback)
{
    const bool on_speakers = playback == Playback::speakers;
    const bool has_backs = layout.ear_level != k5_1.ear_level;
    if (left == kLeft) return on_speakers && has_backs ? kNarrowFront : kFront;
    if (left == kLeftSurround) {
        if (on_speakers) return has_backs ? kForwardSide : kSide;
        return has_backs ? kSide : kBack;
    }
    if (left == kLeftBack && has_backs) return kBack;
    // Heights follow the ear-level channels and the LFE. Taking 5.1 as 6 channels, pair 6 of 5.1.4
    // is not above 6 and gets kTopFront, while pair 8 gets kTopRear.
    if (left > (has_backs ? k7_1 : k5_1).total()) return kTopRear;
    return layout.heights == 4 ? kTopFront : kTopMiddle;
}

Place channel_place(unsigned channel, unsigned channels, ChannelLayout layout, Playback playback)
{
    if (channel == kCentre || channels == 1) return kFrontCentre;
    // Centre and LFE have no mirror image, so both must be settled before the pairing below.
    if (channel == kLfe) return kSubwoofer;
    Place place = pair_place(channel & ~1u, layout, playback);
    if (channel % 2 != 0) place = {place.type + 1, kEnd - place.x, place.y, place.z};
    // Loudspeaker playback places nothing behind the listener: kBack's y of 32767 becomes 16384,
    // beside the ears, while its type stays.
    if (playback == Playback::speakers) place.y = std::min(place.y, kMiddle);
    return place;
}

uint32_t channel_zone(unsigned channel, const nuv_tvox_adv_render_config& config)
{
    // synthesise finishes an LFE source before it reads the zone, so this value matters only when
    // records are compared.
    if (channel == kLfe) return kPannedZone;
    return config.selectors[channel <= kRight ? 0 : channel == kCentre ? 1 : 2];
}

}  // namespace

PerChannel<nuv_tvox_advvirt_speaker> describe_channels(ChannelLayout layout, unsigned channels,
                                                       Playback playback,
                                                       const nuv_tvox_adv_render_config& config)
{
    PerChannel<nuv_tvox_advvirt_speaker> sources{};
    for (unsigned channel = 0; channel < channels; ++channel) {
        const Place place = channel_place(channel, channels, layout, playback);
        sources[channel] = {.is_lfe = channel == kLfe,
                            .active = true,
                            .type = place.type,
                            .x = place.x,
                            .y = place.y,
                            .z = place.z,
                            .gain = kUnitSourceGain,
                            .zone = channel_zone(channel, config),
                            .binaural = playback == Playback::headphones};
    }
    return sources;
}

void render_channels(nuv_tvox_advvirt_handle& renderer, const nuv_tvox_advvirt_tuning& tuning,
                     Playback playback, const nuv_tvox_adv_render_config& config, Block& block)
{
    nuv_tvox_band_buffer& bands = block.signal.bands;
    const auto sources =
        describe_channels(block.signal.layout, bands.channel_count, playback, config);
    // This and the records need the incoming channels, so both precede the call that leaves only
    // two ears in the buffer.
    scale_channel(bands, kLfe, kMinus10dB);
    NUV_TVOX_PVT_advvirt_process(renderer, tuning, bands, bands.channel_count, sources.data(),
                                 &block.call.orientation);
}

}  // namespace nuv
