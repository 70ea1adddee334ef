/*
 * Hides the noise that spreads ahead of a transient by replacing it with earlier samples of the
 * same channel. For each block, the decode step moves the ring and the position of the transient
 * on, stores the untouched block in the ring, and then overwrites the part that lies in the
 * region. Positions are samples on the frame's timeline, and a transient stays pending across
 * blocks until the output has passed it.
 */
#include "decoder/core/backend/prenoise.h"

#include <algorithm>

#include "common/const_math.h"
#include "common/ring_position.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

constexpr int kSamplesPerLocationCode = 4;
constexpr int kFirstLocation = 1024;
constexpr int kLastLocation = 2556;
constexpr int kFadeInLength = 256;
constexpr int kFadeOutLength = 128;

// Values at i and 255 - i add up to 1, as a squared sine and cosine, so a crossfade keeps the
// level of matching signals.
constexpr auto zep_omc_int_hannwin = zep::ct::table<float, kFadeInLength>([](int i) {
    const double sine = zep::ct::sin_pi((i + 1) / (2.0 * (kFadeInLength + 1)));
    return sine * sine;
});

// The region begins two blocks before the one that holds the transient, less the length.
int region_start(const tpnd_chstate& state)
{
    // With blocks of 256, location 1100 lies in block 4, so a length of 300 gives 2 * 256 - 300 =
    // 212.
    return (state.location / kBlockBins - 2) * kBlockBins - state.length;
}

int accept_transient(int block_start, int channel, const audfrm_rec& frame, tpnd_chstate& state)
{
    state.location = frame.transprocloc[channel] * kSamplesPerLocationCode;
    state.length = frame.transproclen[channel];
    if (state.location < kFirstLocation || state.location > kLastLocation) {
        return kWarnTransientLocation;
    }
    // The sum is the distance from the last transient to this one. A refusal leaves is_pending
    // unset, so nothing is overwritten.
    if (state.since_transient + state.location - block_start < kLeastTransientSpacing) {
        return kWarnTransientTooClose;
    }
    state.block_start = block_start;
    return kOk;
}

}  // namespace

void zep_omc_int_tpnd_sysinit(float* buffer, tpnd_chstate& state, tpnd_history& history)
{
    state = {};
    history = {buffer};
    std::fill_n(buffer, kPrenoiseHistoryLength, 0.0f);
}

void zep_omc_int_tpnd_decode(int block, int channel, const audfrm_rec& frame, tpnd_chstate& state,
                             tpnd_history& history, float* pcm)
{
    zep_omc_int_updateblockinfo(block - 1, channel, frame, state, history);
    // Stored before the overwriting, so that later blocks draw on original samples and not on
    // replaced ones.
    std::copy_n(pcm, kBlockBins, history.samples + history.current);
    if (state.is_active) zep_omc_int_overwriteprenoise(state, history, pcm);
}

int zep_omc_int_updateblockinfo(int timeline_block, int channel, const audfrm_rec& frame,
                                tpnd_chstate& state, tpnd_history& history)
{
    history.current = zep::ring_add(history.current, kBlockBins, kPrenoiseHistoryLength);
    // While one transient is pending, the frame's data for another is not looked at.
    if (state.is_pending) {
        state.block_start += kBlockBins;
    } else {
        if (state.since_transient < kLeastTransientSpacing) state.since_transient += kBlockBins;
        if (!frame.transproce || !frame.chintransproc[channel]) return kOk;
        const int result = accept_transient(timeline_block * kBlockBins, channel, frame, state);
        if (result != kOk) return result;
    }
    state.is_pending = state.block_start <= state.location;
    state.is_active = state.is_pending && state.block_start + kBlockBins > region_start(state);
    if (!state.is_pending) state.since_transient = state.block_start - state.location;
    return kOk;
}

void zep_omc_int_overwriteprenoise(const tpnd_chstate& state, const tpnd_history& history,
                                   float* pcm)
{
    const auto& fade = zep_omc_int_hannwin;
    const int start = region_start(state);
    // For location 1100 and length 300 this is 512 + 76 - 300 = 288, so sample 300 is replaced by
    // sample 12.
    const int look_back = 2 * kBlockBins + state.location % kBlockBins - state.length;
    const int source = history.current + kPrenoiseHistoryLength - look_back;

    // Stops just before the transient, which itself stays untouched.
    const int end = std::min(kBlockBins, state.location - state.block_start);
    for (int i = std::max(0, start - state.block_start); i < end; ++i) {
        const float clean = history.samples[zep::ring_add(source, i, kPrenoiseHistoryLength)];
        const int done = state.block_start + i - start;
        const int left = state.location - state.block_start - i;
        if (done < kFadeInLength) {
            pcm[i] = clean * fade[done] + pcm[i] * fade[kFadeInLength - 1 - done];
        } else if (left > kFadeOutLength) {
            pcm[i] = clean;
        } else {
            // Takes every second value of the table, so 128 samples cross all of it: the indices
            // run from 254 and 0 down to 0 and up to 254.
            pcm[i] = clean * fade[2 * left - 2] + pcm[i] * fade[kFadeInLength - 2 * left];
        }
    }
}

}  // namespace omc
