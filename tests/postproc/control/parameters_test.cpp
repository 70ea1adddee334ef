// Setters with rules beyond a clamp, the commit, and read-back. The wrapper's tests cover the range
// of every plain parameter.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/postproc_instance.h"

namespace {

using namespace nuv;
using test::Instance;

TEST(Commit, RunsOnlyForAChangeAndOnlyAtPrepare)
{
    Instance instance;
    // None of these three calls alters a pending value: 7 is no more than "on" for a switch, and a
    // null config holds nothing to store. So params_changed stays false and the next prepare has
    // nothing to commit.
    nuv_tvox_regulator_enable_set(instance, 7);
    nuv_tvox_volume_leveler_in_target_set(instance, -320);
    nuv_tvox_advanced_speaker_virtualizer_rendering_config_set(instance, nullptr);
    EXPECT_FALSE(instance->params_changed);

    nuv_tvox_bass_enhancer_enable_set(instance, 1);
    EXPECT_EQ(instance->changed_groups, ParamGroup::none);
    // The setter writes to the pending set and marks the group, while the committed boost still
    // reads 192. Only prepare carries the 100 across, and it clears both the group and the flag,
    // so a second prepare would not commit again.
    nuv_tvox_bass_enhancer_boost_set(instance, 100);
    EXPECT_EQ(instance->changed_groups, ParamGroup::bass_enhancer);
    EXPECT_EQ(instance->committed.tail.bass_enhancer.boost, 192);

    instance.prepare();
    EXPECT_EQ(instance->committed.tail.bass_enhancer.boost, 100);
    EXPECT_EQ(instance->changed_groups, ParamGroup::none);
    EXPECT_FALSE(instance->params_changed);
}

TEST(Commit, SkipsWhatTheProfileLacks)
{
    // Both setters are called alike for each profile, and the difference shows only in the
    // committed set. The woofer switch arrives in profile 0 alone. The angle of 99 arrives as its
    // upper limit, 30, in profiles 0 and 1, while profile 2 keeps 10.
    for (const uint32_t profile : {0, 1, 2}) {
        Instance instance({48000, 0, 0, 0, 0, 8, profile});
        nuv_tvox_woofer_regulator_enable(instance, 1);
        nuv_tvox_virtualizer_rear_height_speaker_angle_set(instance, 99);
        instance.prepare();
        EXPECT_EQ(instance->committed.tail.woofer.regulator_enable, profile == 0);
        EXPECT_EQ(instance->committed.virtualizer.rear_height_angle, profile < 2 ? 30u : 10u);
    }
}

TEST(Commit, SteeringNeedsAnAnalysis)
{
    struct Case {
        uint32_t disable, extended;
        bool metadata, leveler, binaural;
    };
    const nuv_tvox_mi_metadata metadata{};
    // Both switches are requested in each row, and the commit grants a switch only if something
    // can feed it. The leveler needs the analysis not to be disabled, the binaural steering needs
    // the extended one, and metadata from the caller serves both. Row three has the extended flag
    // alone, so binaural is on and the leveler off.
    for (const Case& c : {Case{0, 0, false, true, false}, Case{1, 0, false, false, false},
                          Case{1, 1, false, false, true}, Case{1, 0, true, true, true}}) {
        Instance instance({48000, 0, c.disable, c.extended, 0, 2, 0});
        nuv_tvox_mi2qv_leveler_steering_enable_set(instance, 1);
        nuv_tvox_mi2virtualizer_binaural_steering_enable_set(instance, 1);
        // The metadata is all zeros, so it is the presence of the pointer that counts here, not
        // its values.
        instance.prepare(NUV_TVOX_LAYOUT_2_0, c.metadata ? &metadata : nullptr);
        EXPECT_EQ(instance->committed.steering.leveler, c.leveler);
        EXPECT_EQ(instance->committed.steering.virtualizer_binaural, c.binaural);
    }
}

TEST(Setters, IgnoreOrReplaceWhatTheyCannotClamp)
{
    Instance instance({32000, 0, 0, 0, 0, 8, 0});
    // A reference, so the checks below see each setter's effect without a prepare.
    const Params& pending = instance->pending;
    // Each of these calls is dropped whole: modes beyond the last one, frequency pairs in
    // descending order, and channel index 8 where eight channels end at index 7. No value is moved
    // to a nearby limit, so the flag must stay down.
    nuv_tvox_ltrt3d_decoder_mode_set(instance, 3);
    nuv_tvox_virtual_bass_mode_set(instance, 4);
    nuv_tvox_virtual_bass_mix_freqs_set(instance, 400, 200);
    nuv_tvox_virtual_bass_mix_frequency_set(instance, 200, 100);
    nuv_tvox_custom_woofer_channel_index_set(instance, 8);
    nuv_tvox_rear_height_filter_mode_set(instance, 3);
    EXPECT_FALSE(instance->params_changed);

    // Here a usable value does exist, so the setter stores that instead: band 25 becomes 18, and
    // further down an upper mix frequency of 2000 becomes 938 while the lower one keeps its 100.
    nuv_tvox_virtualizer_start_band_set(instance, 25);
    EXPECT_EQ(pending.virtualizer.start_band, 18u);
    nuv_tvox_custom_woofer_channel_index_set(instance, 7);
    EXPECT_EQ(pending.tail.woofer.custom_channel, 7u);
    nuv_tvox_virtual_bass_mix_freqs_set(instance, 100, 2000);
    EXPECT_EQ(std::pair(pending.fft_bass.mix_low, pending.fft_bass.mix_high),
              std::pair(100u, 938u));
    // One setter feeds both virtual bass implementations, so the two stored modes must agree.
    nuv_tvox_virtual_bass_mode_set(instance, 2);
    EXPECT_EQ(std::pair(pending.fft_bass.mode, pending.inline_bass.mode), std::pair(2u, 2u));
}

TEST(Setters, ListsStayInsideTheirStores)
{
    Instance instance;
    const std::vector<int32_t> large(9, 1000);
    // The count of 9 exceeds the three subgains, so three are stored, each limited from 1000 to
    // 96. The check of mix_low, which no call here sets, shows that the surplus did not spill into
    // another field.
    nuv_tvox_virtual_bass_subgains_set(instance, 9, large.data());
    // A list shorter than its store replaces only the leading entries: two gains become 480 and
    // the other two keep -528.
    nuv_tvox_virtual_bass_harmgains_set(instance, 2, large.data());
    // The stored count is cut from 6 to 4 together with the list, since a count above the array's
    // size would send a later reader past its end.
    nuv_tvox_regulator_stress_amount_set(instance, 6, large.data());
    const Params& pending = instance->pending;
    EXPECT_EQ(pending.fft_bass.subgains, (std::array{96, 96, 96}));
    EXPECT_EQ(pending.fft_bass.mix_low, 94u);
    EXPECT_EQ(pending.inline_bass.harmonic_gains, (std::array{480, 480, -528, -528}));
    EXPECT_EQ(pending.tail.regulator.stress_count, 4u);
    EXPECT_EQ(pending.tail.regulator.stress_amounts, (std::array{288, 288, 288, 288}));
}

TEST(Setters, RenderingConfigKeepsScaledSizesValid)
{
    Instance instance;
    // Returns a copy of the pending config, so each comparison stands for one call. No prepare
    // runs between the calls, which is why both marked groups are still set at the end.
    const auto stored = [&](std::array<uint32_t, 8> values) {
        nuv_tvox_advanced_headphone_virtualizer_rendering_config_set(instance, values.data());
        return instance->pending.virtualizer.headphone_config;
    };
    using Config = nuv_tvox_adv_render_config;
    // The leading value and the three sizes are read as signed, so ~0u is -1 and lands on the
    // lower limit, 820 for a size. The last three values are read as unsigned, so there the same
    // ~0u lands on the upper limit, 3.
    EXPECT_EQ(stored({200, 99999, ~0u, 5000, 9, 0, 2, ~0u}),
              (Config{160, {32767, 820, 5000}, true, {0, 2, 3}}));
    // The smallest size allowed grows as the leading value shrinks. At 4 a size of 820 is raised
    // to 32767, and at 10, in the next case, to 13107; the products 131068 and 131070 are nearly
    // the same. A size of 13108 is above that limit and stays.
    EXPECT_EQ(stored({~0u, 820, 820, 32767, 0, 1, 1, 1}),
              (Config{4, {32767, 32767, 32767}, false, {1, 1, 1}}));
    EXPECT_EQ(stored({10, 820, 13108, 13107, 0, 1, 1, 1}),
              (Config{10, {13107, 13108, 13107}, false, {1, 1, 1}}));
    EXPECT_EQ(instance->changed_groups,
              ParamGroup::virtualizer | ParamGroup::headphone_render_config);
}

TEST(Setters, ComplexEqualizerTakesABlockBackAfterDroppingIt)
{
    Instance instance({48000, 0, 0, 0, 0, 2, 0});
    const ComplexEqualizerBlock block = filled<ComplexEqualizerBlock>(1000);
    // The exponents travel as unsigned but are meant as signed: the wrapped -3 must come back as
    // -3, and 1000 is limited to 60.
    const uint32_t exponents[] = {1000, static_cast<uint32_t>(-3)};
    const auto& channels = instance->committed.tail.complex_equalizer.channels;
    // The third round passes the same block as the first. A setter that compared only the block's
    // contents with what it had stored would see no difference and leave the channel inactive.
    for (const bool given : {true, false, true}) {
        const int32_t* const blocks[] = {nullptr, given ? block.data() : nullptr};
        nuv_tvox_complex_equalizer_tuning_set(instance, exponents, blocks);
        instance.prepare();
        EXPECT_EQ(channels[1].active, given);
    }
    EXPECT_EQ(channels[1].block, block);
    EXPECT_EQ(std::pair(channels[0].exponent, channels[1].exponent), std::pair(60, -3));
}

TEST(Setters, BandListsSurviveAnInvalidOneExceptInTheProcessOptimizer)
{
    Instance instance;
    const uint32_t centres[] = {1000, 500};
    // Twelve channels with up to two gains each. With a count of 1, channel 11 reads gains[11],
    // which is -96 or -6 dB at 16 steps per dB. The others read 600, which is limited to 480 or 30
    // dB.
    std::vector<int32_t> gains(24, 600);
    gains[11] = -96;
    const Params& pending = instance->pending;
    const auto& optimizer = pending.process_optimizer.channels;

    // The second pass has a count of 0 and must leave both stores as the first pass filled them.
    // In that first pass a single centre spreads its gain over all twenty bands.
    for (const uint32_t count : {1, 0}) {
        nuv_tvox_ieq_bands_set(instance, count, centres, gains.data());
        nuv_tvox_process_optimizer_bands_set(instance, count, centres, gains.data());
        EXPECT_EQ(pending.volume.ieq_gains, filled<PerBand<int32_t>>(480));
        EXPECT_NEAR(optimizer[0].linear_gains[0], std::pow(10, 30.0 / 20), 0.03);
        EXPECT_NEAR(optimizer[11].linear_gains[19], std::pow(10, -6.0 / 20), 0.0005);
    }
    // The centres 1000 and 500 descend, so the list is invalid. The equalizer keeps its 480s, but
    // the optimizer falls back to a gain of 1 in each band instead of keeping the earlier -6 dB.
    nuv_tvox_ieq_bands_set(instance, 2, centres, gains.data());
    nuv_tvox_process_optimizer_bands_set(instance, 2, centres, gains.data());
    EXPECT_EQ(pending.volume.ieq_gains, filled<PerBand<int32_t>>(480));
    EXPECT_EQ(optimizer[11].linear_gains, filled<PerBand<float>>(1));

    // The same centres with new gains.
    nuv_tvox_ieq_bands_set(instance, 1, centres, &gains[10]);
    // The call before this one stores 480 again; this one differs in its gain alone. Recognising a
    // repeated list by its centres would lose the change.
    nuv_tvox_ieq_bands_set(instance, 1, centres, &gains[11]);
    EXPECT_EQ(pending.volume.ieq_gains, filled<PerBand<int32_t>>(-96));
}

TEST(Init, RegulatorsStartWithFlatThresholds)
{
    const Instance instance;
    // Reads the committed set with no prepare before it, so these values come from initialisation
    // itself.
    const RegulatorParams& regulator = instance->committed.tail.regulator;
    for (const RegulatorTuning& tuning : {regulator.main, regulator.woofer}) {
        for (const int32_t low : tuning.low_thresholds) EXPECT_NEAR(low, -192, 1);
        EXPECT_EQ(tuning.high_thresholds, PerBand<int32_t>{});
    }
}

TEST(ReadBack, CustomBandsMergeTheAnalysisBands)
{
    Instance instance;
    Meters meters;
    for (int32_t band = 0; band < 20; ++band) {
        meters.visualiser.gains[band] = 10 * band;
        meters.visualiser.levels[band] = band;
        meters.visualiser.exact_levels[band] = 0;
    }
    // Feeding the meters directly makes the expected merges exact, with no audio to process.
    instance->meters.write(meters);
    using List = std::vector<int32_t>;
    const auto read = [&](const std::vector<uint32_t>& centres) {
        // The -1 marks entries that the call leaves alone, which is how the refused lists at the
        // end are recognised.
        List gains(centres.size(), -1);
        List levels = gains;
        nuv_tvox_vis_custom_bands_get(instance, static_cast<uint32_t>(centres.size()),
                                      centres.data(), gains.data(), levels.data());
        return std::pair(gains, levels);
    };
    // Edges at 20, 180 and 420 Hz: no band, two bands, two bands. Two equal levels sum to +3 dB.
    EXPECT_EQ(read({10, 100, 300}), std::pair(List{0, 5, 25}, List{0, 48, 48}));
    // The first band takes all twenty, and the second starts past them.
    const auto wide = read({19000, 22000});
    // The first gain is the mean of 0 to 190, which is 95, and its level is the power sum of
    // twenty equal exact levels, about 208. The second band has no analysis band left and takes
    // the last one's own gain, 190, and its entry in levels, 19.
    EXPECT_EQ(wide.first, (List{95, 190}));
    EXPECT_NEAR(wide.second[0], 16 * 10 * std::log10(20), 3);
    EXPECT_EQ(wide.second[1], 19);
    for (const std::vector<uint32_t>& invalid :
         {std::vector<uint32_t>{10, 15}, {500, 400}, {20000, 21000}}) {
        EXPECT_EQ(read(invalid).first, (List{-1, -1}));
    }
}

TEST(ReadBack, RegulatorReportsItsCutUntilItIsSwitchedOff)
{
    Instance instance;
    // 480 is 30 dB, enough to drive loud noise far over the thresholds, so the regulator has to
    // cut.
    nuv_tvox_system_gain_set(instance, 480);
    instance.run(test::noise_channels(2, 16384, 1), NUV_TVOX_LAYOUT_2_0);
    const auto deepest_cut = [&] {
        PerBand<int32_t> gains{};
        // Only the first channel has an array; the remaining pointers are null, and the call has
        // to skip them.
        int32_t* const arrays[NUV_TVOX_REGULATOR_CHANNELS] = {gains.data()};
        uint32_t bands = 0;
        nuv_tvox_regulator_tuning_info_get(instance, nullptr, &bands, arrays, nullptr);
        EXPECT_EQ(bands, 20u);
        EXPECT_LE(*std::max_element(gains.begin(), gains.end()), 0);
        return *std::min_element(gains.begin(), gains.end());
    };
    EXPECT_LT(deepest_cut(), -96);
    nuv_tvox_regulator_enable_set(instance, 0);
    // The switch is merely pending until this prepare. The reported cut must then be 0 with no
    // further audio processed.
    instance.prepare();
    EXPECT_EQ(deepest_cut(), 0);
}

}  // namespace
