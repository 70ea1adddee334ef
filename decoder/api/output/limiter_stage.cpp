/*
 * Runs an output through the peak limiter or through a plain delay of the same length, so that the
 * latency doesn't change with the DRC mode. When the mode moves from one path to the other, the
 * old path's last samples come out first, followed by a crossfade to the new path. The resting
 * path is not kept up to date, so a switch replaces the old samples it holds.
 */
#include "decoder/api/output/limiter_stage.h"

#include <array>

#include "decoder/core/pcm/crossfade.h"
#include "dsp/clip.h"

namespace omc {
namespace {

static_assert(kCrossfadeLength == kLimiterDelay);

struct LimiterSetting {
    float peak;
    float boost;  // of 1/256 for unity; it brings `peak` back to full scale
    bool hard_clip;
};

constexpr int kFirstLimitingMode = 4;
constexpr float kQ16 = 0x1p-16f;
// Peak and boost cancel out: in the first row 16462 / 65536 is 0.251 and 1020 / 65536 * 256 is
// 3.98, which multiply to about 1.
constexpr std::array<LimiterSetting, 4> kSettings{{
    {16462 * kQ16, 1020 * kQ16, false},  // 12 dB
    {23254 * kQ16, 722 * kQ16, false},   // 9 dB
    {32846 * kQ16, 510 * kQ16, false},   // 6 dB
    {16462 * kQ16, 1020 * kQ16, true},
}};

constexpr bool is_limiting(int drc_mode)
{
    return drc_mode >= kFirstLimitingMode;
}

struct Pass {
    LimiterStage& stage;
    omc_chan_desc pcm;
    int length;
    int sample_rate;

    void limit(const omc_chan_desc& samples, int count, int drc_mode) const
    {
        // Modes 4 to 7 pick rows 0 to 3; no other mode may get here.
        const LimiterSetting& setting = kSettings[drc_mode - kFirstLimitingMode];
        qvlim_ctx& limiter = *stage.limiter;
        zep_omc_int_qvlim_set_hard_clip(limiter, setting.hard_clip);
        zep_omc_int_qvlim_set_peak(limiter, setting.peak);
        zep_omc_int_qvlim_set_boost(limiter, setting.boost, setting.boost);
        zep_omc_int_qvlim_set_enable(limiter, true);
        run_limiter(limiter, samples, count, sample_rate);
    }

    void delay() const
    {
        // The copy is needed because `push_through` fills the tail before it reads the head.
        auto head = stage.delay;
        push_through(head.view(pcm.channels), pcm, length, stage.delay.view(pcm.channels));
    }

    // The first delayed samples are all that the old path still held; the next ones fade from
    // `old_path` to what the output has.
    void take_over_from(const omc_chan_desc& old_path, int old_position) const
    {
        for (int ch = 0; ch < pcm.channels; ++ch) {
            for (int i = 0; i < kCrossfadeLength; ++i) {
                float& sample = pcm.at(ch, kLimiterDelay + i);
                const float faded = crossfade(i, old_path.at(ch, old_position + i), sample);
                sample = tqs::clip_to_full_scale(faded);
            }
        }
    }

    void enter_limiter(int drc_mode) const
    {
        ChannelStore<kCrossfadeLength> store;
        const omc_chan_desc unlimited = store.view(pcm.channels);
        // The limiter works in place, so the source of the fade is saved first. Input sample 0
        // comes out of the limiter at `kLimiterDelay`, which is where the fade starts from this
        // saved sample 0.
        save_samples(pcm, 0, unlimited);
        limit(pcm, length, drc_mode);
        restore_samples(stage.delay.view(pcm.channels), pcm);
        take_over_from(unlimited, 0);
    }

    void leave_limiter(int previous_drc_mode) const
    {
        ChannelStore<kLimiterDelay + kCrossfadeLength> store;
        const omc_chan_desc limited = store.view(pcm.channels);
        save_samples(pcm, 0, limited);
        // Feeding the limiter the start of this slice brings out the samples it still held, then
        // limited ones for the fade. The held ones go into the delay line, so that `delay` puts
        // them in front of the slice.
        limit(limited, limited.samples, previous_drc_mode);
        save_samples(limited, 0, stage.delay.view(pcm.channels));
        delay();
        take_over_from(limited, kLimiterDelay);
    }
};

}  // namespace

bool run_limiter(qvlim_ctx& limiter, const omc_chan_desc& pcm, int length, int sample_rate)
{
    // A refused setting returns before any sample is processed.
    if (zep_omc_int_qvlim_set_sample_rate(limiter, sample_rate) == kLimiterRefused ||
        zep_omc_int_qvlim_set_block_size(limiter, length) == kLimiterRefused ||
        zep_omc_int_qvlim_set_num_channels(limiter, pcm.channels) == kLimiterRefused) {
        return false;
    }
    const auto channels = pcm.channel_pointers();
    zep_omc_int_qvlim_process(limiter, channels.data(), channels.data(), pcm.stride, pcm.stride);
    return true;
}

void zep_omc_int_apply_output_limiter(LimiterStage& stage, const omc_chan_desc& pcm, int length,
                                      int sample_rate, int drc_mode, int previous_drc_mode)
{
    // The path that has rested may hold old samples in any channel.
    const bool changes_path = is_limiting(drc_mode) != is_limiting(previous_drc_mode);
    const Pass pass{stage, changes_path ? pcm : pcm.sounding(), length, sample_rate};
    if (is_limiting(drc_mode) && is_limiting(previous_drc_mode)) {
        pass.limit(pass.pcm, length, drc_mode);
    } else if (is_limiting(drc_mode)) {
        pass.enter_limiter(drc_mode);
    } else if (is_limiting(previous_drc_mode)) {
        pass.leave_limiter(previous_drc_mode);
    } else {
        pass.delay();
    }
}

}  // namespace omc
