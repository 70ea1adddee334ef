/*
 * Passes each slot of band data through an accumulator, a feature extractor and a set of models,
 * which leave their scores in the shared frame context. That context lives on between calls, so a
 * frame may span several blocks. The main and the binaural analysis take the same path but are
 * switched and reset separately. init has to come first, since it attaches the models and links
 * the binaural memory.
 */
#include "postproc/leveling/content/analyzer.h"

#include <algorithm>

namespace nuv {

void nuv_tvox_mi_analyzer::init(const nuv_tvox_mi_config& configuration, MiBinauralMemory* binaural)
{
    config = configuration;
    // Rate indices count from 1 and families from 0, so index 1 selects family 0.
    const auto family = static_cast<RateFamily>(config.rate_index - 1);
    context.accumulator.downmix_mode = config.downmix_mode;
    context.extractor.family = family;
    context.models.attach(family, binaural != nullptr);
    if (binaural) {
        context.frame_slot.frame.capture = &binaural->capture;
        context.extractor.binaural = &binaural->history;
    }
    // Has to follow the linking above, because the reset reaches the capture through that pointer.
    NUV_TVOX_PVT_mi_init_reset(context, config, true, true);
}

void nuv_tvox_mi_analyzer::enable(bool main, bool binaural)
{
    context.extractor.main_enable = context.models.main_enable = main;
    context.extractor.binaural_enable = context.models.binaural_enable = binaural;
    context.accumulator.capture_enable = binaural;
}

void NUV_TVOX_PVT_mi_frame_features(nuv_tvox_mi_frame_context& context, const MiSlotView& view,
                                    nuv_tvox_mi_scores& scores, MiScratch& scratch)
{
    context.accumulator.add(view, context.frame_slot);
    NUV_TVOX_PVT_mi_features(context.extractor, context.frame_slot, scratch);
    context.models.classify(context.extractor.vectors, context.scores);
    // Copied for every slot, so the caller gets the latest scores even if this slot changed
    // nothing.
    scores = context.scores;
}

MiResult NUV_TVOX_PVT_mi_analyze(nuv_tvox_mi_analyzer* analyzer, const nuv_tvox_band_buffer* input,
                                 nuv_tvox_mi_scores* scores, MiScratch* scratch)
{
    if (!analyzer || !scores || !scratch) return MiResult::missing_argument;
    // The caller's scores stay unwritten in this case.
    if (!input) return MiResult::ok;

    MiSlotView view{std::min(input->channel_count, kMiMaxChannels)};
    for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
        for (unsigned channel = 0; channel < view.channel_count; ++channel) {
            view.channels[channel] = input->slot(channel, slot);
        }
        NUV_TVOX_PVT_mi_frame_features(analyzer->context, view, *scores, *scratch);
    }
    return MiResult::ok;
}

void NUV_TVOX_PVT_mi_init_reset(nuv_tvox_mi_frame_context& context,
                                const nuv_tvox_mi_config& config, bool main, bool binaural)
{
    // Kept aside because the main reset replaces the whole frame slot, which would drop the link
    // to the binaural memory.
    nuv_tvox_mi_capture* capture = context.frame_slot.frame.capture;
    if (main) {
        context.accumulator.slot_count = 0;
        context.frame_slot = {.frame{.capture = capture}};
        context.models.reset();
    }
    if (binaural && capture) capture->fill({});
    NUV_TVOX_PVT_mi_reset(context.extractor, config.history_length, main, binaural);
    context.scores = {};
}

}  // namespace nuv
