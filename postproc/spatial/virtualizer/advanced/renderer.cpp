/*
 * Mixes up to a full set of channels into two ear signals, with direct sound through per-source
 * gains and a shared room for the far sources. For each block the filters are updated first, then
 * the room's input is gathered, the direct sound replaces the first two channels, and the room
 * runs last on those. A reset, whether requested or caused by a new channel count, drops all
 * sources, silences the room and reads zones and room design from the tuning again. A settle count
 * lets the room stop some time after the last far source has gone.
 */
#include "postproc/spatial/virtualizer/advanced/renderer.h"

#include "postproc/spatial/virtualizer/advanced/model_rates.h"

namespace nuv {
namespace {

using simd::f32v;

// In slots at kRoomDesignRate. The rings hold the lines of the highest model rate.
constexpr uint32_t kRoomDesignRate = 48000;
constexpr PerLine<uint32_t> kRoomDelays{11, 14, 19, 25};
constexpr uint32_t kRoomTapShift = 7;
constexpr PerLine<uint32_t> kRoomRingLengths{12, 15, 20, 27};
// Of the settle count; the rest allows for the time that the tail takes to build up.
constexpr double kDecayShare = 0.85;

using RoomSends = std::array<PerLine<SlotVector>, kSlotsPerBlock>;

RoomFilters design_shared_room(const nuv_tvox_advvirt_model& model)
{
    // The rate is looked up instead of taken as it stands, so that an unknown one falls back to 48
    // kHz and the delays still match the fixed ring lengths.
    const uint32_t rate = find_model_rate(model.sample_rate).hertz;
    const auto at_rate = [rate](uint32_t slots) {
        // Rounds to the nearest slot: at 44100 Hz a delay of 14 becomes (617400 + 24000) / 48000 =
        // 13.
        return (slots * rate + kRoomDesignRate / 2) / kRoomDesignRate;
    };
    RoomShape shape{{}, at_rate(kRoomTapShift), kDecayShare * std::max(model.settle_slots, 1u), 1};
    std::transform(kRoomDelays.begin(), kRoomDelays.end(), shape.delays.begin(), at_rate);
    return design_room(shape, rate);
}

// Emptied nodes hold no source, so the filter update that follows derives every described channel
// anew with the zones set here. Without that, a change of zones would go unnoticed, because nodes
// are compared by source record only. The listener's orientation survives.
void start_afresh(nuv_tvox_advvirt_state& state, const nuv_tvox_advvirt_tuning& tuning,
                  unsigned channels)
{
    const nuv_tvox_advvirt_model& model = *tuning.model;
    state.channel_count = channels;
    state.sources.nodes.fill({});
    state.sources.zones =
        state.room_values ? derive_zones(model.geometry, *state.room_values) : model.zones;

    state.settled_slots = 0;
    // Rounded up to a multiple of 4 for the vector loops: 5 bands run as 8, and 0 keeps the room
    // off.
    state.room_bins = static_cast<unsigned>(
        zep::round_up(std::min(tuning.sections->band_count, kHybridBands), 4));
    state.room = design_shared_room(model);
    silence_rings(state.room_lines);
}

// Advances the settle count over a block, and returns for how many of its slots the room runs.
unsigned count_room_slots(nuv_tvox_advvirt_state& state, const nuv_tvox_advvirt_model& model)
{
    if (state.room_bins == 0) return 0;
    if (state.sources.far_sources != 0) state.settled_slots = 0;
    if (state.sources.far_sources != 0 || state.channel_count == 0) return kSlotsPerBlock;

    // The count never passes settle_slots, so the subtraction cannot wrap. With 100 slots to
    // settle and, say, 32 in a block, the room would run for 32, 32, 32, 4 and then 0 slots.
    const uint32_t unsettled = std::min(model.settle_slots - state.settled_slots, kSlotsPerBlock);
    state.settled_slots += unsettled;
    // With the flag off the room keeps running, however long it has been without a far source.
    return state.rendering_flag.value_or(model.default_rendering_flag) ? unsettled : kSlotsPerBlock;
}

void mix_sends(const nuv_tvox_advvirt_state& state, const nuv_tvox_band_buffer& bands,
               unsigned slot, PerLine<SlotVector>& sends)
{
    for (unsigned bin = 0; bin < state.room_bins; bin += kBinsPerVector) {
        PerLine<f32v> sums{};
        for (unsigned channel = 0; channel < state.channel_count; ++channel) {
            const SourceNode& node = state.sources.nodes[channel];
            if (!node.is_far) continue;
            const f32v input = simd::load(bands.slot(channel, slot) + bin);
            for (unsigned line = 0; line < kRoomLines; ++line) {
                sums[line] = simd::mul_add(input, simd::splat(node.sends[line]), sums[line]);
            }
        }
        for (unsigned line = 0; line < kRoomLines; ++line) {
            simd::store(&sends[line][bin], sums[line]);
        }
    }
}

// In place: all sources of a bin are read before its ears are written.
void mix_direct_sound(const nuv_tvox_advvirt_state& state, const nuv_tvox_band_buffer& bands)
{
    // With no channels the sums stay zero and both ears are written as silence. The second ear is
    // written even for a single input channel, so the buffer needs space for two.
    for (unsigned bin = 0; bin < kHybridSlotStride; bin += kBinsPerVector) {
        PerEar<std::array<f32v, kSlotsPerBlock>> sums{};
        for (unsigned channel = 0; channel < state.channel_count; ++channel) {
            const SourceNode& node = state.sources.nodes[channel];
            const BinGains left(&node.gains[0][bin]);
            const BinGains right(&node.gains[1][bin]);
            for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
                const f32v input = simd::load(bands.slot(channel, slot) + bin);
                left.accumulate(sums[0][slot], input);
                right.accumulate(sums[1][slot], input);
            }
        }
        for (unsigned ear = 0; ear < kEars; ++ear) {
            for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
                simd::store(bands.slot(ear, slot) + bin, sums[ear][slot]);
            }
        }
    }
}

}  // namespace

// The handle and the room's rings both lie in `memory`, which must therefore outlive the returned
// reference.
nuv_tvox_advvirt_handle& NUV_TVOX_PVT_advvirt_init(void* memory)
{
    zep::Carver carver(memory);
    nuv_tvox_advvirt_handle& renderer = *carver.take<nuv_tvox_advvirt_handle>();
    renderer.state.room_lines = carve_room_rings(carver, kRoomRingLengths);
    return renderer;
}

// Even an unchanged configuration cuts off the room's tail, since the next block starts afresh.
// The room values act only through the zones derived at that point.
void configure_renderer(nuv_tvox_advvirt_handle& renderer, const nuv_tvox_adv_render_config& config)
{
    renderer.state.room_values = room_values(config);
    renderer.state.rendering_flag = config.flag;
    renderer.reset_requested = true;
}

void NUV_TVOX_PVT_advvirt_process(nuv_tvox_advvirt_handle& renderer,
                                  const nuv_tvox_advvirt_tuning& tuning,
                                  nuv_tvox_band_buffer& bands, unsigned channels,
                                  const nuv_tvox_advvirt_speaker* sources,
                                  const Orientation* orientation)
{
    nuv_tvox_advvirt_state& state = renderer.state;
    // Too few channels in the buffer count as none. That also differs from the count in use, so
    // the sources are dropped, and the next valid block resets once more.
    if (channels > bands.channel_count) channels = 0;
    if (renderer.reset_requested || channels != state.channel_count) {
        start_afresh(state, tuning, channels);
        renderer.reset_requested = false;
    }
    // Comes before the room's slots are counted, because it refreshes the number of far sources
    // that the count depends on.
    NUV_TVOX_PVT_advvirt_filters_update(state.sources, *tuning.model, sources, channels,
                                        orientation);

    const unsigned room_slots = count_room_slots(state, *tuning.model);
    RoomSends sends;
    // The sends must be taken before the direct sound overwrites the first two channels, which are
    // still inputs here. Only the first room_bins of each send are filled, and run_room is given
    // the same limit.
    for (unsigned slot = 0; slot < room_slots; ++slot) mix_sends(state, bands, slot, sends[slot]);
    mix_direct_sound(state, bands);
    for (unsigned slot = 0; slot < room_slots; ++slot) {
        const PerLine<SlotVector>& send = sends[slot];
        run_room(state.room_lines, state.room,
                 {send[0].data(), send[1].data(), send[2].data(), send[3].data()},
                 {bands.slot(kLeft, slot), bands.slot(kRight, slot)}, state.room_bins);
    }
    bands.channel_count = kEars;
}

}  // namespace nuv
