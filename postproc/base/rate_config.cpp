/*
 * Builds the record of each supported rate at compile time and finds one by linear search. A
 * family's tables are written once, and make_config copies them into the records of all multiples
 * of its base rate, so 48, 96 and 192 kHz share their band data and differ in sample rate and
 * frame length. The order of the records matters, because the search stops at the first match.
 */
#include "postproc/base/rate_config.h"

#include "zepdec/postproc.h"

namespace nuv {
namespace {

struct FamilyTables {
    uint32_t band_count;
    // The 32 kHz family lists 19 centres where the others list 20, so its last entry is zero and
    // loops have to stop at band_count.
    PerBand<uint32_t> band_centres;
    PerBand<uint32_t> band_edges;
    // Not the widths that band_edges gives: the third 48 kHz band covers hybrid band 4 alone, yet
    // its count is 2.
    PerBand<uint32_t> band_counts;
    std::array<float, kHybridSubBands> lfe_weights;
};

// clang-format off
constexpr std::array<FamilyTables, kRateFamilies> kFamilies{{
    {   // 48 kHz
        20,
        {47, 141, 234, 328, 469, 656, 844, 1031, 1313, 1688,
         2250, 3000, 3750, 4688, 5813, 7125, 9000, 11250, 13875, 19688},
        {2, 4, 5, 7, 10, 12, 14, 15, 17, 18, 20, 22, 24, 27, 30, 34, 40, 46, 54, 77},
        {2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4},
        {3.1622629f, 3.1622629f, 3.0699911f, 3.0699911f, 1.488819f, 0.786042f, 0.433026f, 0.159338f,
         0.104518f, 0.071353f, 0.02732f, 0.02732f, 0.009971f, 0.009971f, 0.004478f, 0.002291f},
    },
    {   // 44.1 kHz
        20,
        {43, 129, 215, 301, 431, 603, 775, 947, 1206, 1550,
         2067, 2756, 3618, 4651, 5685, 7063, 8958, 11025, 13781, 18777},
        {2, 4, 5, 7, 10, 12, 14, 15, 17, 18, 20, 22, 25, 28, 31, 36, 42, 48, 58, 77},
        {2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4},
        {3.1622701f, 3.1622701f, 3.115952f, 3.115952f, 1.8954231f, 1.074051f, 0.605002f, 0.222697f,
         0.146469f, 0.100182f, 0.038267f, 0.038267f, 0.014025f, 0.014025f, 0.006291f, 0.003215f},
    },
    {   // 32 kHz
        19,
        {31, 94, 188, 313, 438, 625, 875, 1125, 1375, 1750,
         2250, 2875, 3625, 4500, 5750, 7250, 9000, 11125, 14125},
        {2, 4, 7, 10, 12, 15, 17, 18, 19, 21, 23, 26, 29, 33, 39, 45, 53, 62, 77, 77},
        {2, 2, 3, 3, 2, 3, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4},
        {3.162277f, 3.162277f, 3.158519f, 3.158519f, 2.9656341f, 2.492558f, 1.805728f, 0.786042f,
         0.519985f, 0.35898f, 0.137345f, 0.137345f, 0.050354f, 0.050354f, 0.022582f, 0.011581f},
    },
}};
// clang-format on

constexpr RateConfig make_config(RateFamily family, uint32_t rate_multiple, bool legacy_filterbank)
{
    // The enumerator is the index, so kFamilies, kBaseRates and RateFamily have to keep the same
    // order.
    const FamilyTables& tables = kFamilies[static_cast<size_t>(family)];
    const uint32_t base_rate = kBaseRates[static_cast<size_t>(family)];
    std::array<uint32_t, kHybridBands> hybrid_centres{};
    for (size_t band = 0; band < kHybridBands; ++band) {
        // Adding half the scale rounds to the nearest Hz: position 3 at 48 kHz gives (144000 +
        // 512) / 1024 = 141.
        hybrid_centres[band] = (kHybridBandPositions[band] * base_rate + kHybridPositionScale / 2) /
                               kHybridPositionScale;
    }
    // Frame length grows with the rate, so a block lasts equally long at each multiple of a base
    // rate.
    return {
        .sample_rate = base_rate * rate_multiple,
        .base_rate = base_rate,
        .family = family,
        .frame_length = kBaseBlockFrames * rate_multiple,
        .band_count = tables.band_count,
        .legacy_filterbank = legacy_filterbank,
        .hybrid_centres = hybrid_centres,
        .band_centres = tables.band_centres,
        .band_edges = tables.band_edges,
        .band_counts = tables.band_counts,
        .lfe_weights = tables.lfe_weights,
    };
}

// Legacy records come first, so that they win where they are asked for.
constexpr auto kRateConfigs = std::to_array({
    make_config(RateFamily::k32000, 1, true),
    make_config(RateFamily::k44100, 1, true),
    make_config(RateFamily::k48000, 1, true),
    make_config(RateFamily::k32000, 1, false),
    make_config(RateFamily::k44100, 1, false),
    make_config(RateFamily::k48000, 1, false),
    make_config(RateFamily::k44100, 2, false),
    make_config(RateFamily::k48000, 2, false),
    make_config(RateFamily::k44100, 4, false),
    make_config(RateFamily::k48000, 4, false),
});

}  // namespace

const RateConfig* find_rate_config(uint64_t sample_rate, uint32_t filterbank_mode)
{
    const bool wants_legacy = filterbank_mode == NUV_TVOX_FILTERBANK_LEGACY;
    // A legacy request accepts both kinds of record: 48000 stops at the legacy one, while 96000
    // falls through to its plain one. Other modes skip the legacy records.
    for (const RateConfig& config : kRateConfigs) {
        if (config.sample_rate == sample_rate && (wants_legacy || !config.legacy_filterbank)) {
            return &config;
        }
    }
    // Reached for 64000, for example, as the 32 kHz family has no multiples. Other results point
    // into a static table and stay valid.
    return nullptr;
}

}  // namespace nuv
