// Modulation, events and periodicity of envelopes whose answers can be worked out by hand.
#include "postproc/leveling/content/features/rhythm.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/signals.h"

namespace {

using namespace nuv;

// Checks the three rhythm measures, spectrum, envelope events and periodicity, on envelopes simple
// enough to give the expected numbers by arithmetic. The fixture lends each call a scratch area
// freshly filled with NaN, so a measure that reads what it has not written, or relies on what an
// earlier call left, returns NaN and fails. The tests share nothing else.
class MiRhythm : public testing::Test {
protected:
    MiScratch& scratch()
    {
        scratch_.values.fill(NAN);
        return scratch_;
    }

private:
    MiScratch scratch_;
};

template <size_t Count>
void expect_values(const std::array<float, Count>& actual,
                   const std::array<double, Count>& expected)
{
    for (size_t i = 0; i < Count; ++i) {
        // Relative to the expected value, with a small absolute part so that an expected zero can
        // be met at all.
        EXPECT_NEAR(actual[i], expected[i], 1e-3 * std::abs(expected[i]) + 1e-7) << i;
    }
}

TEST_F(MiRhythm, SpectrumIsRelativeToTheMean)
{
    const struct {
        size_t length;
        double cycles, level, peak;
    } cases[] = {{32, 4, 1, 0.25}, {32, 16, 0.01, 0.5}, {64, 16, 3, 0.5}, {32, 4, 0, 0}};
    for (const auto& c : cases) {
        // A quarter turn of phase matters for 16 cycles in 32 frames: without it the sine would be
        // sampled at its zero crossings only.
        const test::Signal wave =
            test::tone(c.length, c.cycles, c.level / 2, static_cast<double>(c.length), M_PI / 2);
        std::array<float, 16> bins;
        NUV_TVOX_PVT_mi_spectrum(
            test::mixed(wave, test::Signal(c.length, static_cast<float>(c.level))), bins,
            scratch());
        for (size_t i = 0; i < bins.size(); ++i) {
            // Bin i stands for i + 1 cycles, so the constant part has no bin. A swing of half the
            // mean over 4 cycles gives 0.25, and a level of 0 must give zeros, not the NaN of a
            // division by the mean.
            EXPECT_NEAR(bins[i], i + 1 == static_cast<size_t>(c.cycles) ? c.peak : 0, 1e-5) << i;
        }
    }
}

TEST_F(MiRhythm, EventsOfRegularBursts)
{
    // Every 16 frames; smoothed, a burst is 0.6, 1, 1, 0.6 and then a valley at 0.15.
    MiEnvelope envelope;
    for (size_t i = 0; i < envelope.size(); ++i) {
        const size_t phase = i % 16;
        envelope[i] = phase >= 4 && phase < 7 ? 1 : phase == 10 ? 0.1f : 0.2f;
    }
    // The mean is 5.5 / 16 = 0.34375, which puts the threshold at 0.20625, just above the resting
    // 0.2.
    const double threshold = 0.6 * (3 + 0.1 + 12 * 0.2) / 16;
    // The peak of 1 against the mean of the 12 smoothed frames outside the burst: two at 0.15 and
    // ten at 0.2.
    const double contrast = std::log(1 / ((0.3 + 10 * 0.2) / 12)) / 32;
    expect_values(NUV_TVOX_PVT_mi_envelope_events(envelope, {0.2f, {0.2f, 0.2f}}, scratch()),
                  {1.0 / 16, 0.6 / threshold, 1.0 / 16, 0, contrast, 0, 0.25, 0, 1, 0});

    // The same shape 60 times weaker must yield no events, so the absolute level counts too.
    for (float& value : envelope) value /= 60;
    expect_values(NUV_TVOX_PVT_mi_envelope_events(envelope, {}, scratch()), {});
}

TEST_F(MiRhythm, EventsEndWithTheEnvelope)
{
    // Two events with a peak each; the second is rising again at the end.
    MiEnvelope envelope{};
    const float tail[] = {0, 1, 0.8f, 0.001f, 0.001f, 0.001f, 1, 1, 0.5f, 0.5f, 1, 2, 3};
    // The tail fills frames 243 to 255; the next line then raises the gap at 246 to 248 to 0.01.
    std::copy_backward(std::begin(tail), std::end(tail), envelope.end());
    envelope[246] = envelope[247] = envelope[248] = 0.01f;

    MiScratch zeros{};
    const auto events = NUV_TVOX_PVT_mi_envelope_events(envelope, {}, zeros);
    // Zeroed and NaN-filled scratch must lead to identical results.
    EXPECT_EQ(events, NUV_TVOX_PVT_mi_envelope_events(envelope, {}, scratch()));
    EXPECT_EQ(events[0], 2.0f / 256);
    EXPECT_NEAR(events[2], 5.0 / 256 / 8, 1e-7);
    EXPECT_NEAR(events[6], 2 * 0.125 / 8, 1e-6);
    EXPECT_NEAR(events[9], std::sqrt(7.0) / 8, 1e-6);
}

TEST_F(MiRhythm, PeriodicityOfAPulseTrain)
{
    for (const size_t length : {32u, 96u, 256u}) {
        test::Signal pulses(length);
        const test::Signal silence(length);
        expect_values(NUV_TVOX_PVT_mi_periodicity(pulses, silence, scratch()), {});

        // One onset in eight frames, 8 * 0.5413411 times the mean. The gaps correlate to 0.
        for (size_t i = 4; i < length; i += 8) pulses[i] = 0.3f;
        // A pulse is 8 times the mean whatever its size, so the 0.3 cancels out; the lengths are
        // multiples of 8 to keep that exact.
        const double height = 8 * 0.5413411 * 2;
        expect_values(NUV_TVOX_PVT_mi_periodicity(silence, pulses, scratch()),
                      {std::log1p(height) / 32, 0.125, 0.0625, 0.0625});

        // A steady rise fills the valleys, which takes the clarity away.
        test::Signal ramp(length);
        for (size_t i = 0; i < length; ++i) ramp[i] = 0.01f * static_cast<float>(i);
        const auto blurred = NUV_TVOX_PVT_mi_periodicity(ramp, pulses, scratch());
        EXPECT_GT(blurred[2], 0.05f);
        EXPECT_LT(blurred[3], blurred[2] / 10);
    }
}

}  // namespace
