/*
 * Drives the decoder's settings through a codec and reads the effect back from three places: the
 * value the codec reports, the trace that the log collects, and the samples that come out. The log
 * outlives a single codec, so the tests that search it clear it first, or a line from an earlier
 * case would satisfy them. The mapping of device masks and the tuning cache behind the dialogue
 * gain are called directly, with no codec playing.
 */
#include <string>

#include "component/dynamic_config.h"
#include "component/tuning_values.h"
#include "component/vendor_settings.h"
#include "deccfg/library/tunings.h"
#include "tests/component/component_rig.h"
#include "tests/support/measure.h"

namespace test {
namespace {

using ComponentParameters = ComponentTest;

TEST_F(ComponentParameters, InterfaceNamesTheDecoder)
{
    std::shared_ptr<C2ComponentInterface> interface;
    ASSERT_EQ(library.factory().createInterface(7, &interface,
                                                std::default_delete<C2ComponentInterface>()),
              C2_OK);
    EXPECT_EQ(interface->getName(), "c2.korva.eac3.decoder");
    EXPECT_EQ(interface->getId(), 7u);
    EXPECT_EQ(interface->getTraits().mediaType, "audio/eac3-joc");
}

TEST_F(ComponentParameters, RefusedValuesKeepThePreviousOneAndComponentsShareNone)
{
    struct Case {
        const char* key;
        int64_t initial, accepted, refused;
    };
    // Two rows show why the values are 64 bits wide and why the initial one has its own column:
    // 0xFFFFFFFF is accepted where -1 is refused, which 32 bits could not tell apart, and the
    // dialogue gain starts at -1, a value that cannot be set.
    const Case cases[] = {
        {"output.delay", 2, 2, 3},
        {"raw.sample-rate", 48000, 192000, 7999},
        {"raw.channel-count", 2, 8, 9},
        {"coded.bitrate", 256000, 0, -1},
        {"input.buffers.max-size", 32768, 32768, 1},
        {kJovState, -1, 0, 2},
        {kProfileIndex, -1, 4, 5},
        {kActiveDevice, 0, 0xFFFFFFFF, -1},
        {kOutputLevel, 0, -11, -10},
        {kDialogueGain, -1, 9, -1},
    };
    host::Codec codec(library);
    // Never written to, so a value set on the first codec would show here if the two shared their
    // settings.
    const host::Codec other(library);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(codec.set(c.key, c.accepted));
        EXPECT_FALSE(codec.set(c.key, c.refused));
        EXPECT_EQ(codec.get(c.key), c.accepted);
        EXPECT_EQ(other.get(c.key), c.initial);
    }
}

TEST_F(ComponentParameters, VendorParametersReachThePostProcessorAtStartAndWhileRunning)
{
    struct Case {
        const char* key;
        int value;
        std::string trace;
    };
    // The leveler's target is the level, moved by the offset that the default profile's levelling
    // tuning gives for the default endpoint.
    constexpr int kLevel = -23;
    // The offset is in the tuning's own steps, not in decibels, so the level is scaled to steps
    // before the two are added.
    const int offset = korva::firstValue(
        korva::device_tuning(korva::Endpoint::speaker, korva::kProfileDynamic, true), "qvlo");
    const std::string target = std::to_string(kLevel * korva::kStepsPerDecibel + offset);
    const Frames frames = programme_frames({}, 3);
    for (const Case& c : {Case{kJovState, 0, "Get NUV off parameters"},
                          {kProfileIndex, 2, "setParam(dom = #35[0,"},
                          {kProfileIndex, 4, "doesn't support"},
                          {kActiveDevice, 8, "0x8"},
                          {kOutputLevel, kLevel, "setParam(qvlo = #1[" + target + "])"},
                          {kDialogueGain, 7, "setParam(dea = #1[12])"}}) {
        // Each setting is tried twice, on separate codecs: given at the start, then changed after
        // playing.
        SCOPED_TRACE(c.key);
        {
            log.clear();
            host::Codec codec = started({{c.key, c.value}});
            play(codec, frames);
            EXPECT_TRUE(log.contains(c.trace));
        }
        host::Codec codec = started();
        play(codec, frames);
        // Cleared only after the codec has played with its defaults, so that the trace found below
        // must come from the change.
        log.clear();
        ASSERT_TRUE(codec.set(c.key, c.value));
        play(codec, frames);
        EXPECT_TRUE(log.contains(c.trace));
    }
}

TEST_F(ComponentParameters, MusicProfileVirtualizesSurroundButNotStereo)
{
    // In AC-3 coding modes, 2 is plain stereo and 7 is three front and two surround channels.
    for (const int acmod : {2, 7}) {
        log.clear();
        host::Codec codec = started({{kProfileIndex, korva::kProfileMusic}});
        play(codec, programme_frames({.acmod = acmod, .kbps = 320}, 2));
        EXPECT_EQ(log.contains("setParam(dom = #35[1,"), acmod == 7);
    }
}

TEST_F(ComponentParameters, SwitchingPostProcessingOffLeavesNothingOfAnyTuningBehind)
{
    const Frames frames = programme_frames({.acmod = 7, .kbps = 320}, 8);
    host::Codec off = started({{kJovState, 0}});
    play(off, frames);
    // The second pass is the reference, because the codecs below are also compared on their second
    // pass over the same frames.
    const Playback expected = play(off, frames);

    for (const char* endpoint : {"speaker", "headphone"}) {
        device.set(endpoint);
        for (unsigned profile = 0; profile < korva::kProfileCount; ++profile) {
            host::Codec codec =
                started({{kProfileIndex, profile}, {kDialogueGain, 9}, {kOutputLevel, -23}});
            play(codec, frames);
            codec.set(kJovState, 0);
            const Signal left = play(codec, frames).channel(0);
            // The first four slices after the switch are left out of the comparison; from there on
            // the difference must stay under -40 dB.
            EXPECT_LT(error_db(after(left, 4 * kSliceLength),
                               after(expected.channel(0), 4 * kSliceLength)),
                      -40)
                << endpoint << profile;
        }
    }
}

TEST(DeviceCategory, FirstMatchingGroupWins)
{
    // The category need not be a bit of the mask: 0x2020 gives 128 and 0x5 gives 8. Where two
    // groups match, as in 0x402, the order of the checks decides, here for 1024 over 2. A mask
    // that matches none gives 0.
    for (const auto& [mask, category] : {std::pair{0x402u, 1024u},
                                         {0x8002, 32768},
                                         {0x2020, 128},
                                         {0x4004, 16384},
                                         {0x5, 8},
                                         {0x1, 2},
                                         {0x40000000, 0}}) {
        EXPECT_EQ(android::deviceCategory(mask), category) << mask;
    }
}

TEST_F(ComponentParameters, DialogueGainFollowsTheTuningUntilItIsSet)
{
    const auto value = [](const korva::NuvParamCache* tuning, const char* code) {
        return tuning->get(korva::nuvParamCode(code))->values.data()[0];
    };
    korva::ZepDynamicConfig config;
    const auto tune = [&](const char* code, int number) {
        config.setNuvParam(korva::kProfileDynamic, korva::nuvParamCode(code), &number, 1);
    };
    // The gain in force reads on the scale of 0 to 9: the step nearest the tuning's amount.
    for (const auto& [amount, gain] : {std::pair{7, 4}, {4, 2}, {10, 6}, {16, 9}}) {
        tune("dea", amount);
        // Switching the enhancer off makes the gain read 0 but leaves the amount stored, so
        // switching it on again brings the same gain back.
        for (const int enabled : {0, 1}) {
            tune("deon", enabled);
            EXPECT_EQ(value(config.getNuvParams(), "dea"), amount);
            // Amount 16 matches gain 9, so amount 7 is 7 * 9 / 16 = 3.94 and reads as 4, and
            // amount 10 is 5.6 and reads as 6.
            EXPECT_EQ(config.getDeGain(), gain * enabled) << amount;
        }
    }
    // A set gain spans the amount and the ducking, and keeps the enhancer on even at 0.
    for (const auto& [gain, amount] : {std::pair{0, 0}, {1, 2}, {5, 9}, {9, 16}}) {
        // The same scale the other way: gain 5 is 5 * 16 / 9 = 8.9, stored as 9.
        config.setDeGain(gain, true);
        const korva::NuvParamCache* tuning = config.getNuvParams();
        EXPECT_EQ(value(tuning, "deon"), 1);
        EXPECT_EQ(value(tuning, "dea"), amount);
        EXPECT_EQ(value(tuning, "ded"), amount);
    }

    tune("ieon", 1);
    EXPECT_EQ(value(config.getNuvParams(), "ieon"), 1);
    // With the flag lowered first, only the property set next can make the configuration report a
    // change.
    config.setConfigChanged(false);
    const ScopedProperty special(platform::kSpecialParamsProperty, "1");
    EXPECT_TRUE(config.isConfigChanged());
    EXPECT_EQ(value(config.getNuvParams(), "ieon"), 0);
}

}  // namespace
}  // namespace test
