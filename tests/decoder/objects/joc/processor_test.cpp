/*
 * Checks how downmix channels become objects, first in the kernels that weigh QMF bands with a
 * matrix, then in the processor that moves from one matrix to the next over a frame. GainProbe
 * feeds the processor constant ones, so each output sample is the gain in force at that slot. The
 * processor keeps the last matrix between frames, so the tests run a first frame to set that state
 * and read the gains of the second.
 */
#include "decoder/objects/joc/processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "decoder/objects/joc/upmix.h"
#include "tests/decoder/objects/joc/slots.h"
#include "tests/support/guarded_memory.h"

namespace omc {
namespace {

TEST(JocUpmix, WeighsEachQmfBandByItsParameterBand)
{
    // A QMF band belongs to the last entry that is not above it. For band 13, upper_bound finds 14
    // at index 13, and one less gives parameter band 12, which covers bands 12 and 13.
    constexpr std::array kFirstQmfBand{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                       12, 14, 16, 18, 20, 23, 26, 30, 35, 41, 48};
    test::Random random(1);
    MatrixPair matrices{};
    for (UpmixMatrix& matrix : matrices) {
        for (BandWeights& row : matrix) {
            std::generate_n(row.begin(), 23,
                            [&] { return static_cast<float>(random.uniform(-0.6, 0.6)); });
        }
    }
    // The seven slots of this single channel stand for seven downmix channels, since the kernels
    // take a table of slot pointers.
    test::SlotBlock in(1, 7);
    in.fill_with_noise(2);

    for (const uint32_t channels : {5, 7}) {
        // Slot 0 takes the result of one matrix, slot 1 that of the two matrices blended a quarter
        // of the way; blended selects the slot and the matching weight below.
        test::SlotBlock out(1, 2);
        zep_omc_int_mult_UM(channels, matrices[0], in.from(0)[0], out.slot(0, 0));
        zep_omc_int_interpol_mult_UM(channels, matrices[0], matrices[1], in.from(0)[0],
                                     out.slot(0, 1), 0.25f);
        for (int band = 0; band < 64; ++band) {
            const auto index =
                std::ranges::upper_bound(kFirstQmfBand, band) - kFirstQmfBand.begin() - 1;
            for (const int blended : {0, 1}) {
                double re = 0, im = 0;
                for (uint32_t channel = 0; channel < channels; ++channel) {
                    const double weight = std::lerp(matrices[0][channel][index],
                                                    matrices[1][channel][index], 0.25 * blended);
                    // The kernels multiply by 16, so a matrix holds a sixteenth of the gain it
                    // stands for.
                    re += 16 * weight * in.slot(0, channel)[band].re;
                    im += 16 * weight * in.slot(0, channel)[band].im;
                }
                ASSERT_NEAR(out.slot(0, blended)[band].re, re, 1e-5) << band;
                ASSERT_NEAR(out.slot(0, blended)[band].im, im, 1e-5) << band;
            }
        }
    }
}

// One object whose output is the gain of its matrix.
class GainProbe {
public:
    // The memory is a member so that it outlives the processor placed in it, and size() is static
    // because it runs before the members exist.
    GainProbe() : memory_(size(), 0xFF, 1)
    {
        zep_omc_int_processor_open(processor, memory_.data(), {});
        std::fill_n(in_.slot(0, 0), kQmfBands, tqs_cplx{1, 0});
    }

    // Runs one whole frame and returns its gain per slot. first and second are the gains at the
    // two data points; with a single data point, second has no effect. stored_valid tells the
    // processor whether it may start from the matrix kept from the frame before.
    std::vector<float> frame(DataPoints points, float first, float second, bool stored_valid)
    {
        // Only one row is filled. The five downmix channels carry the same ones, so weights in
        // further rows would add to the gain.
        store_[0][0][0].fill(first / 16);
        store_[0][1][0].fill(second / 16);
        const joc_frame_info info{
            .downmix_channels = 5, .present = {true}, .data_points = {points}, .matrices = &store_};
        DownmixSlot downmix;
        downmix.fill(in_.slot(0, 0));
        std::vector<float> gains;
        for (uint32_t slot = 0; slot < kFrameSlots; ++slot) {
            test::SlotBlock::Slot out;
            const ObjectSlot objects{out.data()};
            zep_omc_int_processor_apply(*processor, info, {stored_valid}, slot, 1, &downmix,
                                        &objects);
            // The input and the weights are the same in all bands, so one band is enough to read
            // the gain.
            gains.push_back(out[40].re);
        }
        return gains;
    }

    joc_processor* processor = nullptr;

private:
    static size_t size()
    {
        size_t size = 0, scratch = 0;
        zep_omc_int_processor_query_mem(size, scratch, {});
        return size;
    }

    test::GuardedMemory memory_;
    test::SlotBlock in_{1, 1};
    CoefficientStore store_{};
};

TEST(JocProcessor, MovesFromTheStoredMatrixThroughTheDataPoints)
{
    // The frame before ends at gain 2; this one has data points 1 and -1.
    const struct {
        const char* name;
        DataPoints points;
        bool stored_valid;
        // Expected gain at slot n. One smooth point ramps over 24 slots, from 2 - 1/24 in slot 0
        // to exactly 1 in slot 23. Two points take twelve slots each, reaching 1 in slot 11 and -1
        // in slot 23. Steep points jump at their listed slots, here 5 and 9. Without a valid
        // stored matrix, the first point holds from slot 0.
        std::function<double(int)> gain;
    } cases[] = {
        {"smooth", {false, 1}, true, [](int n) { return 2 - (n + 1) / 24.0; }},
        {"smooth, new", {false, 1}, false, [](int) { return 1; }},
        {"two smooth",
         {false, 2},
         true,
         [](int n) { return n < 12 ? 2 - (n + 1) / 12.0 : 1 - (n - 11) / 6.0; }},
        {"two smooth, new",
         {false, 2},
         false,
         [](int n) { return n < 12 ? 1 : 1 - (n - 11) / 6.0; }},
        {"steep", {true, 1, {5, 9}}, true, [](int n) { return n < 5 ? 2 : 1; }},
        {"two steep", {true, 2, {5, 9}}, true, [](int n) { return n < 5   ? 2
                                                                  : n < 9 ? 1
                                                                          : -1; }},
        {"two steep, new", {true, 2, {5, 9}}, false, [](int n) { return n < 9 ? 1 : -1; }},
        {"held", {true, 0, {24}}, true, [](int) { return 2; }},
    };
    for (const auto& row : cases) {
        GainProbe probe;
        // Leaves the matrix of gain 2 stored. The 7 at the first data point would show up if the
        // wrong one were kept.
        probe.frame({false, 2}, 7, 2, false);
        const std::vector<float> gains = probe.frame(row.points, 1, -1, row.stored_valid);
        for (int slot = 0; slot < 24; ++slot) {
            ASSERT_NEAR(gains[slot], row.gain(slot), 1e-6) << row.name << ", slot " << slot;
        }
    }
}

TEST(JocProcessor, StoredMatricesAreZeroAfterOpenAndReset)
{
    GainProbe probe;
    // The stored matrix counts as valid here, so the ramp runs from 0 to 24 in 24 slots and slot 0
    // has gain 1. Without the reset, the second frame would start from 24 instead.
    EXPECT_FLOAT_EQ(probe.frame({false, 1}, 24, 0, true)[0], 1);
    zep_omc_int_processor_reset(*probe.processor);
    EXPECT_FLOAT_EQ(probe.frame({false, 1}, 24, 0, true)[0], 1);
}

}  // namespace
}  // namespace omc
