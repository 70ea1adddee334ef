// The room of the basic headphone virtualizer.
#include <gtest/gtest.h>

#include "dsp/cplx.h"
#include "postproc/spatial/virtualizer/headphone/basic_headphone.h"
#include "tests/postproc/spatial/virtualizer/support.h"
#include "tests/support/band_signal.h"

namespace {

using namespace nuv;
using namespace test;

// Measures the room behind the headphone virtualizer as an impulse response and compares it with
// independently computed figures. A unit impulse on the centre channel enters in the first block,
// later blocks are silent, and the energy at both ears is collected slot by slot, so anything
// heard after the first block comes from state held in the network. That state carries over
// between calls, so a test either sets up new memory or clears the network before measuring again.
constexpr size_t kNetworkBytes = 83733;

// The energy at both ears in each slot, in one bin, after an impulse on the centre channel.
std::vector<double> impulse_energies(nuv_tvox_delay_network& network, uint32_t rate,
                                     int32_t distance, unsigned blocks, unsigned bin)
{
    // The signal is rendered in place: the ears are read back from the left and right channels
    // that went in. The bin just past the hybrid ones must stay silent.
    std::vector<double> energies;
    for (unsigned block = 0; block < blocks; ++block) {
        BandSignal signal(k5_1);
        if (block == 0) std::fill_n(&signal.at(kCentre, 0, 0), kHybridBands, tqs_cplx{1, 0});
        render_basic_headphone(network, rate_config(rate), distance, k5_1, signal.block.bands);
        for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
            energies.push_back(tqs::power(signal.at(kLeft, bin, slot)) +
                               tqs::power(signal.at(kRight, bin, slot)));
            EXPECT_EQ(tqs::power(signal.at(kLeft, kHybridBands, slot)), 0);
        }
    }
    return energies;
}

double sum(const std::vector<double>& values, size_t first, size_t end)
{
    double total = 0;
    for (size_t i = first; i < end; ++i) total += values[i];
    return total;
}

TEST(DelayNetwork, RunsTheSameInExactlyItsMemoryAtEveryOffset)
{
    ASSERT_EQ(NUV_TVOX_PVT_delaynet_query_mem(), kNetworkBytes);
    // The first offset supplies the reference, and later offsets must match it bit for bit.
    std::vector<double> expected;
    for (const size_t offset : {0, 1, 8, 16, 24}) {
        const GuardedMemory memory(kNetworkBytes, 0xFF, offset);
        const auto energies =
            impulse_energies(NUV_TVOX_PVT_delaynet_setup(memory.data()), 48000, 16, 25, 76);
        if (expected.empty()) expected = energies;
        EXPECT_EQ(energies, expected);
    }
}

TEST(DelayNetwork, DiffusesThroughThreeAllPassSections)
{
    const GuardedMemory memory(kNetworkBytes);
    nuv_tvox_delay_network& network = NUV_TVOX_PVT_delaynet_setup(memory.data());
    std::vector<double> expected(200);
    expected[0] = 1;
    // Each section computes y[n] = 0.6 x[n] + x[n-d] - 0.6 y[n-d], for delays of 1, 2 and 3 slots.
    // The input is copied first because the output overwrites it. An impulse leaves the first
    // section as 0.6, 0.64, -0.384.
    for (size_t delay = 1; delay <= 3; ++delay) {
        const std::vector<double> input = expected;
        for (size_t n = 0; n < input.size(); ++n) {
            expected[n] =
                0.6 * input[n] + (n < delay ? 0 : input[n - delay] - 0.6 * expected[n - delay]);
        }
    }

    double energy = 0;
    for (size_t n = 0; n < expected.size(); ++n) {
        SlotVector send{};
        send[76].im = n == 0;
        diffuse(network, 0.6f, send);
        EXPECT_NEAR(send[76].im, expected[n], 1e-6);
        energy += tqs::power(send[76]);
    }
    // An all-pass keeps the impulse's energy, so the 200 outputs must add up to 1.
    EXPECT_NEAR(energy, 1, 1e-4);
}

TEST(DelayNetwork, TradesDirectSoundForRoomWithDistance)
{
    const GuardedMemory memory(kNetworkBytes);
    nuv_tvox_delay_network& network = NUV_TVOX_PVT_delaynet_setup(memory.data());
    set_source_distance(network, 4);
    EXPECT_EQ(network.direct_gain, 1);
    EXPECT_NEAR(network.send_gain, 0.2498173, 1e-6);
    set_source_distance(network, 64);
    EXPECT_NEAR(network.direct_gain, 0.8535513, 1e-6);
    // The ratio of send to direct gain follows distance: 0.2498 at 4 and 3.4117 / 0.8536 = 3.997
    // at 64, 16 times as much.
    EXPECT_NEAR(network.send_gain, 3.4117096, 2e-6);

    // The room makes up for what the direct sound loses, at the output level of -1.5 dB.
    for (const unsigned bin : {0, 14, 30}) {
        // Without this, the tail of the previous bin's run would be added to the sum.
        clear_delay_network(network);
        EXPECT_NEAR(sum(impulse_energies(network, 48000, 64, 100, bin), 0, 400), 0.708, 0.05);
    }
}

TEST(DelayNetwork, TailStartsAtTheShortestTapAndDecaysAtEveryRate)
{
    for (const uint32_t rate : kBaseRates) {
        const GuardedMemory memory(kNetworkBytes);
        const size_t tenth = rate / 640;  // of a second, in slots
        const auto fall_db = [&](unsigned bin) {
            const auto energies =
                impulse_energies(NUV_TVOX_PVT_delaynet_setup(memory.data()), rate, 64, 75, bin);
            EXPECT_GT(energies[1], 0);
            // The windows start 0.2 s apart. A decay of 60 dB in 0.3 s gives 40 dB between them.
            return 10 * std::log10(sum(energies, tenth, 2 * tenth) /
                                   sum(energies, 3 * tenth, 4 * tenth));
        };
        EXPECT_NEAR(fall_db(2), 41, 2) << rate;  // 60 dB in 0.3 s
        EXPECT_GT(fall_db(40), 70) << rate;
    }
}

}  // namespace
