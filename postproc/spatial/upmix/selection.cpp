/*
 * Picks the upmixer for a block by matching its layout and the output mode against constant
 * tables. The Lt/Rt 3D switch is looked at first and shuts out the surround decoder; otherwise the
 * output mode is turned into a target layout and the route table is searched for that source and
 * target. The result points into static tables, so equal choices give equal addresses, and null
 * means no upmix.
 */
#include "postproc/spatial/upmix/selection.h"

#include <optional>

#include "postproc/spatial/upmix/upper_matrices.h"

namespace nuv {
namespace {

using Descriptor = nuv_tvox_upmixer_descriptor;

// By ltrt3d_mode, from 1.
constexpr Descriptor kLtRt3dDescriptors[]{
    {nullptr, &kLtRt3dTo5_1_2, kStereo, k5_1_2, nullptr},
    {nullptr, &kLtRt3dTo7_1_4, kStereo, k7_1_4, nullptr},
};

// A stereo route has no dialogue variant, so with the enhancer on it still yields the plain
// descriptor.
struct SurroundRoute {
    Descriptor plain;
    std::optional<Descriptor> with_dialog_enhancer;
};

constexpr SurroundRoute stereo_route(ChannelLayout target, const float* upper_matrix,
                                     const nuv_tvox_sd_config& config)
{
    return {{&config, nullptr, kStereo, target, upper_matrix}, std::nullopt};
}

constexpr SurroundRoute route(ChannelLayout source, ChannelLayout target, const float* upper_matrix,
                              const nuv_tvox_sd_config& plain, const nuv_tvox_sd_config& dialog)
{
    return {{&plain, nullptr, source, target, upper_matrix},
            Descriptor{&dialog, nullptr, source, target, upper_matrix}};
}

// Each source and target pair occurs once, so the order does not affect the result.
constexpr SurroundRoute kSurroundRoutes[]{
    // A target without heights can share the matrix of its layout with heights, because the
    // heights come last: 5.1 reads the first 6 rows of 2 gains and leaves the two height rows
    // alone.
    stereo_route(k5_1, kUpperStereoTo5_1_2, kStereoTo5_1),
    stereo_route(k7_1, kUpperStereoTo7_1_2, kStereoTo7_1),
    stereo_route(k5_1_2, kUpperStereoTo5_1_2, kStereoTo5_1_2),
    stereo_route(k7_1_2, kUpperStereoTo7_1_2, kStereoTo7_1_2),
    route(k5_1, k5_1, nullptr, k5_1Resteer, k5_1ResteerDialog),
    route(k5_1, k7_1, kUpper5_1To7_1_2, k5_1To7_1, k5_1To7_1Dialog),
    route(k5_1, k5_1_2, kUpper5_1To5_1_2, k5_1To5_1_2, k5_1To5_1_2Dialog),
    route(k5_1, k7_1_2, kUpper5_1To7_1_2, k5_1To7_1_2, k5_1To7_1_2Dialog),
    route(k7_1, k7_1, nullptr, k7_1Resteer, k7_1ResteerDialog),
    route(k7_1, k5_1_2, kUpper7_1To5_1_2, k7_1To5_1_2, k7_1To5_1_2Dialog),
    route(k7_1, k7_1_2, kUpper7_1To7_1_2, k7_1To7_1_2, k7_1To7_1_2Dialog),
};

// The surround decoder makes one height pair at most.
ChannelLayout surround_target(ChannelLayout input, OutputMode mode)
{
    // Headphone and virtual modes keep the backs of a 7.1 input; stereo and 5.1 are both taken to
    // a layout without backs.
    const bool has_backs = input == k7_1;
    switch (mode) {
        case NUV_TVOX_MODE_HEADPHONE:
        case NUV_TVOX_MODE_VIRTUAL_5_1: return has_backs ? k7_1 : k5_1;
        case NUV_TVOX_MODE_HEADPHONE_HEIGHT: return has_backs ? k7_1_2 : k5_1_2;
        default: break;
    }
    ChannelLayout target = ChannelLayout::from_word(output_mode_layout(mode));
    // A 7.1.4 output thus looks for a 7.1.2 route.
    target.heights = std::min(target.heights, 2u);
    return target;
}

const Descriptor* select_surround_decoder(ChannelLayout input, const Params& params)
{
    const ChannelLayout target = surround_target(input, params.output.mode);
    // Steering within the same layout helps only a virtualizer.
    if (target == input && !wants_reduced_ambience(params.output.mode)) return nullptr;

    // The bindings must stay references: the function returns the address of a table entry, and a
    // copy would be gone on return.
    for (const auto& [plain, with_dialog_enhancer] : kSurroundRoutes) {
        if (plain.source != input || plain.target != target) continue;
        return params.dialog.enable != 0 && with_dialog_enhancer ? &*with_dialog_enhancer : &plain;
    }
    // A pair without a route, such as 7.1 towards 5.1, gets no decoder.
    return nullptr;
}

}  // namespace

const nuv_tvox_upmixer_descriptor* select_upmixer(ChannelLayout input, const Params& params)
{
    const UpmixParams& upmix = params.upmix;
    // Once enabled it keeps the surround decoder off, also for input that it does not take.
    if (upmix.ltrt3d_enable) {
        // Mode 1 reads entry 0, the 5.1.2 upmix, and mode 2 reads entry 1, the 7.1.4 one. Mode 0
        // must be caught here, or the index would fall before the table.
        const bool runs = input == kStereo && upmix.ltrt3d_mode != 0;
        return runs ? &kLtRt3dDescriptors[upmix.ltrt3d_mode - 1] : nullptr;
    }
    return upmix.surround_decoder_enable ? select_surround_decoder(input, params) : nullptr;
}

bool wants_reduced_ambience(OutputMode mode)
{
    return is_headphone_mode(mode) || is_speaker_virtualizer_mode(mode);
}

}  // namespace nuv
