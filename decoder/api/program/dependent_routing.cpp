/*
 * Compares the channel map of a dependent substream with the independent header and with what
 * output 0 can play, then turns the result into a slot route for each of the two. A failed check
 * gives back a default routing, which counts as unused. After the checks a router walks the coded
 * channels in map order and fills both routes together, so a slot that the dependent substream
 * takes over is no longer fed by the independent one. Its position moves only forward, so channels
 * that are not played must be skipped in their turn.
 */
#include "decoder/api/program/dependent_routing.h"

#include <algorithm>
#include <optional>

#include "decoder/api/output/channel_map.h"
#include "decoder/api/program/channel_remap.h"

namespace omc {
namespace {

// The slot that is free for a second LFE, which may be kNoSlot; nothing for an unknown layout.
std::optional<int> check_layout(const bsi_info& independent, const bsi_info& dependent)
{
    const int map = dependent.chanmap;
    // A map that names more or fewer channels than the frame codes would shift every later channel
    // into a wrong slot.
    if (count_channels(map) != dependent.nchans) return std::nullopt;
    if ((map & ZEPI_OMC_CH_LFE) != 0 && !independent.lfeon) return std::nullopt;
    // From here kNoSlot is a valid answer, unlike nullopt, which makes the caller drop the
    // substream.
    if ((map & ZEPI_OMC_CH_BEYOND_5_1) == 0) return kNoSlot;
    if (without_lfes(map) == 0) return kFirstExtraSlot;

    for (const ChannelConfig& config : zep_omc_int_valid_chan_configs) {
        if (config.acmod != independent.acmod || config.dependent_map != without_lfes(map))
            continue;
        if ((map & ZEPI_OMC_CH_LFE2) == 0) return kNoSlot;
        // A matching entry without a slot for the second LFE does not end the search, as a later
        // one may have it.
        if (config.lfe2_slot != kNoSlot) return config.lfe2_slot;
    }
    return std::nullopt;
}

// A pair of loudspeakers also serves for the single channel between them.
int playable_extras(int output_mode)
{
    const int extras = zep_omc_int_valid_chan_configs[output_mode].dependent_map & kExtraBits;
    if (extras == ZEPI_OMC_CH_LRS_RRS) return extras | ZEPI_OMC_CH_CS;
    if (extras == ZEPI_OMC_CH_VHL_VHR) return extras | ZEPI_OMC_CH_VHC;
    return extras == ZEPI_OMC_CH_LTS_RTS ? extras | ZEPI_OMC_CH_TS : extras;
}

DependentMode choose_mode(int output_mode, int map)
{
    if (output_mode == ZEPI_OMC_OUTMODE_AS_CODED) return DependentMode::full;
    // If the map has two single extra channels and the layout covers one, playable is 1 against 2
    // and the mode is partial. A map without extra channels gives 0 and is unused here, though
    // as-coded output plays it.
    const int playable = count_channels(map & playable_extras(output_mode));
    if (playable == 0) return DependentMode::unused;
    return playable == count_channels(map & kExtraBits) ? DependentMode::full
                                                        : DependentMode::partial;
}

// The coded channels of a dependent frame are in the order of its map, from the top bit down.
class Router {
public:
    Router(const bsi_info& dependent, DependentRouting& routing)
        : coded_slots_(zep_omc_int_gbl_chantab[dependent.acmod]), routing_(routing)
    {
    }

    void skip_channel() { ++channel_; }
    void route_channel(int target) { route(coded_slots_[channel_++], target); }
    int next_extra_slot() const { return kFirstExtraSlot + routing_.channels.extra_count; }

    void route(omc_chan_slot source, int target)
    {
        routing_.dependent[source] = target;
        if (target < kFirstExtraSlot) {
            routing_.independent[target] = kNoSlot;
        } else {
            // next_extra_slot() is computed from this count, so extra channels fill their slots
            // without gaps.
            ++routing_.channels.extra_count;
        }
    }

private:
    const std::array<omc_chan_slot, kMaxCodedChannels>& coded_slots_;
    DependentRouting& routing_;
    int channel_ = 0;
};

}  // namespace

DependentRouting zep_omc_int_mapdecbufs(bool for_objects, const Output& output,
                                        const bsi_info& independent, const bsi_info* dependent)
{
    if (dependent == nullptr || !uses_dependent_substream(output.mode)) return {};
    const int map = dependent->chanmap;
    const std::optional<int> lfe2_slot = check_layout(independent, *dependent);
    if (!lfe2_slot) return {};
    DependentRouting routing;
    routing.mode = choose_mode(output.mode, map);
    if (!routing.is_used()) return {};
    routing.channels.chanmap = map;

    Router router(*dependent, routing);
    for (int slot = 0; slot < kMaxFullChannels; ++slot) {
        if ((map & bit_of_slot(slot)) != 0) router.route_channel(slot);
    }
    for (int left = count_channels(map & kExtraBits); left > 0; --left) {
        router.route_channel(router.next_extra_slot());
    }

    const bool has_lfe2 = (map & ZEPI_OMC_CH_LFE2) != 0;
    if (has_lfe2 && output.mode == ZEPI_OMC_OUTMODE_AS_CODED && !for_objects) {
        router.route_channel(*lfe2_slot);
        routing.channels.lfe2_slot = *lfe2_slot;
    } else if (output.lfe_on && (map & ZEPI_OMC_CH_LFE) != 0) {
        // The second LFE has the higher map bit and is coded first. Without the skip, its channel
        // would play as the LFE.
        if (has_lfe2) router.skip_channel();
        router.route_channel(kSlotLfe);
    }

    routing.splits_cs = for_objects && without_lfes(map) == kMapRearCentre;
    if (routing.splits_cs) {
        // The loop above has already routed one half of the split channel. This adds the other
        // half as a second extra, so extra_count goes from 1 to 2 and agrees with the rear pair in
        // chanmap.
        router.route(slot_of_split_cs(dependent->acmod), router.next_extra_slot());
        routing.channels.chanmap = (map & ~ZEPI_OMC_CH_CS) | ZEPI_OMC_CH_LRS_RRS;
    }
    return routing;
}

}  // namespace omc
