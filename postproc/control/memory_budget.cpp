/*
 * Estimates from the configuration alone how much memory an instance is to be given. The
 * persistent figure is a sum, because those parts exist side by side for the life of the instance.
 * The scratch figure adds the block buffers to the largest single need among the stages, because
 * the stages reuse one work area. The size queries take the larger of these figures and the
 * measured layout.
 */
#include "postproc/control/memory_budget.h"

#include <algorithm>

#include "postproc/base/mi_config.h"
#include "postproc/core/output/output_stage.h"
#include "postproc/spatial/virtualizer/room/delay_network.h"

namespace nuv {
namespace {

// A slot vector has room for its QMF bands and the hybrid sub-bands.
size_t slot_capacity(const InstanceConfig& config)
{
    return config.rate->qmf_bands() + kHybridSubBands;
}

// The QMF bands above the base set, 0 when there are none. The subtraction is unsigned, so the
// rate must have at least `kBaseQmfBands`.
size_t upper_bands(const InstanceConfig& config)
{
    return config.rate->qmf_bands() - kBaseQmfBands;
}

struct MiSizes {
    uint64_t persistent = 0;
    uint64_t scratch = 0;
};

// Both sizes stay 0 without content analysis, so the callers can add or compare them without a
// test of their own.
MiSizes content_analysis_sizes(const InstanceConfig& config)
{
    MiSizes sizes;
    if (!config.has_content_analysis()) return sizes;
    const nuv_tvox_mi_config mi = make_mi_config(config);
    NUV_TVOX_PVT_memory_sizes(&mi, &sizes.persistent, &sizes.scratch);
    return {sizes.persistent + 239, sizes.scratch + 7838};
}

// The instance record, the analysis stage and the upmixers.
size_t front_bytes(const InstanceConfig& config)
{
    // The legacy filterbank has a fixed cost, the other one grows with the bands: 64 bands would
    // give 720 * 64 + 77348 = 123428.
    return config.rate->legacy_filterbank ? 144507 : 720 * config.rate->qmf_bands() + 77348;
}

size_t feature_bytes(const InstanceConfig& config)
{
    constexpr size_t kLevelling = 27436;
    constexpr size_t kVirtualizers = 282553;
    return kLevelling +
           (config.has_virtualizers() ? NUV_TVOX_PVT_delaynet_query_mem() + kVirtualizers : 0);
}

size_t output_bytes(const InstanceConfig& config)
{
    constexpr size_t kRegulators = 3396;
    const size_t channels = config.max_channels;
    const size_t audio_optimizer = 160 * channels + 549;
    const size_t matrices_and_equalizers = 48 * slot_capacity(config) + 1849 * channels + 1445;
    return NUV_TVOX_PVT_output_stage_query_mem(*config.rate, config.max_channels) +
           matrices_and_equalizers + (config.has_tail() ? kRegulators + audio_optimizer : 0);
}

size_t virtual_bass_bytes(const InstanceConfig& config)
{
    // The delay line of the upper bands, of all channels.
    const auto upper_delay = [upper = upper_bands(config)](size_t slots) {
        // Without upper bands there is no delay line, so the constant part of each row must not be
        // counted either. Sized for `kMaxChannels`, whatever the instance's own channel count.
        return upper == 0 ? 0 : slots * kMaxChannels * (sizeof(tqs_cplx) * upper + 31);
    };
    switch (config.virtual_bass) {
        case VirtualBassVariant::fft: return 156567 + upper_delay(17);
        // Only this variant's main part grows with the channels: two of them give 12522 * 2 + 817
        // = 25861, before the delay line.
        case VirtualBassVariant::inlined: return 12522 * config.max_channels + 817 + upper_delay(8);
        case VirtualBassVariant::none: break;
    }
    return 0;
}

}  // namespace

size_t persistent_budget(const InstanceConfig& config)
{
    return front_bytes(config) + feature_bytes(config) + output_bytes(config) +
           content_analysis_sizes(config).persistent + virtual_bass_bytes(config);
}

size_t scratch_budget(const InstanceConfig& config)
{
    const size_t channels = config.max_channels;
    const size_t block_buffers = 672 * config.rate->qmf_bands() + 6206 +
                                 (upper_bands(config) > 0 ? 31912 : 674) +
                                 (config.has_virtualizers() ? 8595 : 3357);
    // The stages take turns in one work area. Those not listed always need less than the first.
    const size_t work_area = std::max<size_t>({
        22319,
        content_analysis_sizes(config).scratch,
        config.virtual_bass == VirtualBassVariant::inlined ? 3012 * channels + 271 : 0,
        sizeof(tqs_cplx) * channels * slot_capacity(config) + 31,
    });
    return block_buffers + work_area;
}

}  // namespace nuv
