#include "postproc/leveling/dialogue/tuning.h"

namespace nuv {
namespace {

// The rows of 44.1 and 32 kHz are given with that of 48 kHz, and most of their values follow from
// it: the keeps of the peaks and the ducking raised to the power 48000 / rate, as the volume
// block's rate parameters compute theirs; the boost's keep the same in Q15; the decay steps and the
// ducking step scaled by rate / 48000, and the hold rounded from the same scaling. Each was rounded
// on its own, up to the last bit of a float away from what that conversion gives, and the tracker
// speeds and the floors' coefficients follow no such rule, so the rows stay as given rather than
// computed.
// clang-format off
constexpr std::array<DialogueTuning, kRateFamilies> kTunings{{
    {   // 48 kHz
        .rise = {0.6085815f, 0, 0.4f},
        .fall = {0.3094482f, 0, 0.05f},
        .spectrum_blocks = kMostSpectrumBlocks,
        .averaged_floor = {kMostMeanBlocks, kMostSpreadBlocks, 0.0204162598f, 0.484947711f, 0.633605957f},
        .minimum_floor = {30, 0.899999976f},
        .boost = {0.980000019f, 0.994000018f, 0.200012207f, 7.69230755e-05f, 0.00076923077f, 100},
        .ducking = {0.998000026f, 0.980000019f, 0.787692308f,
                    {0.001492308f, 0.003318062f, 0.006134219f, 0.01360284f, 0.02318449f, 0.02863101f,
                     0.03177415f, 0.03473172f, 0.03678289f, 0.03808573f, 0.03800428f, 0.03651189f,
                     0.0337261f, 0.02607062f, 0.018186f, 0.01176086f, 0.00421528f}},
    },
    {   // 44.1 kHz
        .rise = {0.6675069f, -0.1091646f, 0.3688655f},
        .fall = {0.3005274f, -0.0436568f, 0.038363f},
        .spectrum_blocks = 16,
        .averaged_floor = {45, 3, 0.0227355957f, 0.484300375f, 0.689331055f},
        .minimum_floor = {28, 0.895959318f},
        .boost = {0.978250682f, 0.993471086f, 0.173461914f, 7.06730789e-05f, 0.00070673076f, 92},
        .ducking = {0.997823298f, 0.978250682f, 0.723692298f,
                    {0.001492308f, 0.003043383f, 0.005100843f, 0.01147895f, 0.02064937f, 0.02730383f,
                     0.03062669f, 0.03341005f, 0.03628659f, 0.03767187f, 0.03819513f, 0.03708506f,
                     0.03458768f, 0.02632921f, 0.01897187f, 0.0120649f, 0.004334631f, 0.0003122429f}},
    },
    {   // 32 kHz
        .rise = {0.9367468f, -0.7153664f, 0.2529822f},
        .fall = {0.2389257f, -0.1452274f, 0.0111803f},
        .spectrum_blocks = 12,
        .averaged_floor = {33, 2, 0.03125f, 0.481295437f, 0.947998047f},
        .minimum_floor = {20, 0.853815019f},
        .boost = {0.970150471f, 0.991013527f, 0.0894470215f, 5.12820516e-05f, 0.000512820552f, 67},
        .ducking = {0.997001529f, 0.97015053f, 0.525128186f,
                    {0.001492308f, 0.002186918f, 0.004436669f, 0.01235807f, 0.0211162f, 0.02798139f,
                     0.03226708f, 0.03591027f, 0.03707376f, 0.03827439f, 0.03800428f, 0.03685895f,
                     0.03456455f, 0.02751878f, 0.01850752f, 0.01119802f, 0.00421528f, 0.0001195003f}},
    },
}};

// The ends of the amount curves at 48 kHz. What lies between them and the curves of the other rates
// are our design; see docs/tables.md.
constexpr BandValues kMildestKnees{
    -0.144231f, -0.125001f, -0.110964f, -0.109615f, -0.0980769f, -0.101923f, -0.113462f,
    -0.125f, -0.113462f, -0.128077f, -0.132692f, -0.150385f, -0.154615f, -0.163846f,
    -0.173462f, -0.175f, -0.178846f, -0.178846f, -0.178846f, -0.171154f};
constexpr BandValues kStrongestKnees{
    -0.144231f, -1.02639e-05f, 0, 0, -5.34436e-09f, -0.068574f, -0.113462f,
    -0.124332f, -0.106996f, -0.107518f, -0.0901617f, -0.092038f, -0.0657505f, -0.0588475f,
    -0.0660488f, -0.0675872f, -0.0714334f, -0.0714334f, -0.0714334f, -0.0637411f};
constexpr BandValues kMildestSlopes{
    0, 0, 0, 0, 0, 0, -0.0463867f,
    -0.121246f, -0.0993652f, -0.126526f, -0.173889f, -0.107208f, -0.153198f, -0.210632f,
    -0.229736f, -0.229736f, -0.229736f, -0.229736f, -0.229736f, -0.229736f};
constexpr BandValues kStrongestSlopes{
    0, 0, 0, 0, 0, -0.0783691f, -0.279083f,
    -0.482269f, -0.497986f, -0.526611f, -0.578735f, -0.644379f, -0.666656f, -0.666656f,
    -0.666656f, -0.666656f, -0.666656f, -0.666656f, -0.666656f, -0.666656f};
// clang-format on

// How far the slopes of amount 8 are on the way from the mildest to the strongest.
constexpr float kMiddleSlopeShare = (kMiddleAmountDeepestSlope - kMildestSlopes.back()) /
                                    (kStrongestSlopes.back() - kMildestSlopes.back());

// Reads a curve of 48 kHz at the band centres of `rate`, linearly in frequency.
BandValues resample(const BandValues& curve, const RateConfig& rate)
{
    const PerBand<uint32_t>& known = find_rate_config(kBaseRates[0], 0)->band_centres;
    BandValues resampled{};
    size_t upper = 1;
    for (size_t band = 0; band < rate.band_count; ++band) {
        const uint32_t hertz = std::clamp(rate.band_centres[band], known.front(), known.back());
        while (known[upper] < hertz) ++upper;
        const float way = static_cast<float>(hertz - known[upper - 1]) /
                          static_cast<float>(known[upper] - known[upper - 1]);
        resampled[band] = (1 - way) * curve[upper - 1] + way * curve[upper];
    }
    return resampled;
}

}  // namespace

const DialogueTuning& dialogue_tuning(const RateConfig& rate)
{
    return kTunings[rate.family_index()];
}

AmountCurves amount_curves(const RateConfig& rate, int32_t amount)
{
    const auto way = [amount](int32_t from, int32_t to) {
        return static_cast<float>(std::clamp(amount, from, to) - from) /
               static_cast<float>(to - from);
    };
    const float slope_share = kMiddleSlopeShare * way(0, 8) + (1 - kMiddleSlopeShare) * way(8, 16);
    return {resample(smoothed(kStrongestKnees, kMildestKnees, way(4, 16)).values(), rate),
            resample(smoothed(kStrongestSlopes, kMildestSlopes, slope_share).values(), rate)};
}

}  // namespace nuv
