#include "postproc/leveling/equalizers/bass_drc_band.h"

#include "common/saturate.h"
#include "postproc/base/level.h"
#include "zepdec/dsp/library.h"

namespace nuv {
namespace {

// 0.5^(block duration / half-life). The library's power takes exponents below 1 in Q15, so a larger
// one is halved until it fits and the result squared as often.
float decay_per_block(int32_t half_life_ms, uint32_t base_rate)
{
    const float half_life = half_life_ms >= 1000 ? 1.0f : static_cast<float>(half_life_ms) * 0.001f;
    float duration = kBaseBlockFrames / static_cast<float>(base_rate);
    int halvings = 0;
    for (; duration >= half_life; duration *= 0.5f) ++halvings;

    float decay = TQS_Lpow05I16(zep::saturate<int16_t>(duration / half_life * 0x1p15f));
    while (halvings-- > 0) decay *= decay;
    return decay;
}

}  // namespace

BassDrcCurve NUV_TVOX_PVT_time_constants(const BassDrcBand& band, uint32_t base_rate)
{
    return {
        .enable = band.enable,
        .low_full_level = steps_to_level(band.low_full_level),
        .low_gain = steps_to_level(band.low_gain),
        .low_knee_level = steps_to_level(band.low_knee_level),
        .high_knee_level = steps_to_level(band.high_knee_level),
        .high_full_level = steps_to_level(band.high_full_level),
        .high_gain = steps_to_level(band.high_gain),
        .attack = decay_per_block(band.attack_ms, base_rate),
        .release = decay_per_block(band.release_ms, base_rate),
        .makeup_gain = steps_to_level(band.makeup_gain),
    };
}

}  // namespace nuv
