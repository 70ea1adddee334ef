/*
 * Feeds clips to a post-processor instance one window at a time and hands the observer the
 * analysis state after each. The constructor turns the default features off, and play then enables
 * the one steering that suits the channel count. The processed audio is discarded.
 */
#include "tools/train/listener.h"

#include "tests/support/postproc_rig.h"

namespace train {
namespace {

nuv_tvox_init_info listening_info(uint32_t rate, size_t index)
{
    nuv_tvox_init_info info = test::default_info();
    info.sample_rate = rate;
    info.filterbank_mode = index % 2;
    info.mi_extended_analysis = 1;
    info.max_channels = 2;
    return info;
}

}  // namespace

Listener::Listener(uint32_t rate, size_t index) : instance_(listening_info(rate, index))
{
    test::switch_defaults_off(instance_);
}

void Listener::play(test::Channels clip, const std::function<void(const Window&)>& observe)
{
    const bool is_stereo = clip.size() == 2;
    // Both switches are set on each call, because the instance may have played the other kind of
    // clip before.
    nuv_tvox_mi2dialog_enhancer_steering_enable_set(instance_, !is_stereo);
    nuv_tvox_mi2virtualizer_binaural_steering_enable_set(instance_, is_stereo);

    // A reference into the live analyzer, so an observer must copy what it wants to keep beyond
    // its call.
    const auto& context = instance_->chain->content_analysis.state()->analyzer.context;
    const auto blocks = static_cast<uint32_t>(kWindowHop / instance_.block_length());
    test::Channels output(2, test::Signal(kWindowHop));
    // A remainder shorter than a window is not played.
    for (size_t end = kWindowHop; end <= clip[0].size(); end += kWindowHop) {
        const test::PlanarBuffer input(clip, end - kWindowHop);
        nuv_tvox_prepare(instance_, blocks, input.get(),
                         is_stereo ? NUV_TVOX_LAYOUT_2_0 : NUV_TVOX_LAYOUT_1_0, nullptr, nullptr,
                         nullptr, nullptr);
        const nuv_tvox_mi_metadata metadata =
            instance_.process(test::PlanarBuffer(output, 0).get());
        observe({static_cast<double>(end) / instance_->config.rate->sample_rate,
                 context.extractor.vectors, context.scores, metadata});
    }
}

}  // namespace train
