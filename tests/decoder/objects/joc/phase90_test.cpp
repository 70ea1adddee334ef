/*
 * Runs noise through the phase filter in place and compares it with its own input, ten slots late
 * and multiplied by 1, i or -i. Each run goes through filtered(), which opens a new filter state,
 * so the runs share no history and can be compared bit for bit. The lowest band does not follow
 * the plain turn and has a test of its own.
 */
#include "decoder/objects/joc/phase90.h"

#include <gtest/gtest.h>

#include <complex>

#include "tests/decoder/objects/joc/slots.h"
#include "tests/support/guarded_memory.h"

namespace omc {
namespace {

constexpr uint32_t kSlots = 48;

test::SlotBlock input()
{
    test::SlotBlock block(1, kSlots);
    block.fill_with_noise(1);
    return block;
}

// The filter overwrites the slots it is given, so the block is taken by value and handed back.
// slots_per_call must divide kSlots, or the last call would run past the block's end.
test::SlotBlock filtered(test::SlotBlock block, uint32_t slots_per_call, PhaseTurn turn)
{
    size_t size = 0, scratch = 0;
    zep_omc_int_ph90_qmf_query_mem(size, scratch);
    test::GuardedMemory memory(size, 0xFF, 1);
    ph90_ctx* filter = nullptr;
    zep_omc_int_ph90_qmf_init(filter, memory.data());
    for (uint32_t first = 0; first < kSlots; first += slots_per_call) {
        zep_omc_int_ph90_qmf_process(*filter, block.from(first)[0], slots_per_call, turn);
    }
    return block;
}

std::complex<float> at(const test::SlotBlock& block, uint32_t slot, uint32_t band)
{
    return {block.slot(0, slot)[band].re, block.slot(0, slot)[band].im};
}

TEST(JocPhaseFilter, DelaysAndTurnsWhateverTheCallSize)
{
    const std::pair<PhaseTurn, std::complex<float>> cases[] = {
        {PhaseTurn::none, {1, 0}}, {PhaseTurn::lead, {0, 1}}, {PhaseTurn::lag, {0, -1}}};
    const test::SlotBlock in = input();
    for (const auto& [turn, factor] : cases) {
        const test::SlotBlock out = filtered(input(), 24, turn);
        for (uint32_t slot = 0; slot < kSlots; ++slot) {
            // With a turn, band 0 is skipped here because a plain multiplication by i does not
            // describe it.
            for (uint32_t band = turn == PhaseTurn::none ? 0 : 1; band < kQmfBands; ++band) {
                // The first ten slots come out as zero, then output slot 10 is input slot 0.
                ASSERT_EQ(at(out, slot, band), slot < 10 ? 0.0f : factor * at(in, slot - 10, band));
            }
        }
        EXPECT_EQ(filtered(input(), 1, turn).values(0), out.values(0));
        EXPECT_EQ(filtered(input(), 4, turn).values(0), out.values(0));
    }
}

TEST(JocPhaseFilter, LowestBandSettlesAtTheSumOfItsTaps)
{
    for (const PhaseTurn turn : {PhaseTurn::lead, PhaseTurn::lag}) {
        test::SlotBlock block(1, kSlots);
        // A constant input leaves only the sum of the taps once the filter has filled; slot 20 is
        // past that point.
        for (uint32_t slot = 0; slot < kSlots; ++slot) block.slot(0, slot)[0] = {1, 0};
        const auto settled = at(filtered(std::move(block), 4, turn), 20, 0);
        EXPECT_NEAR(settled.real(), 1.00219, 1e-5);
        EXPECT_NEAR(settled.imag(), 2.45117 * static_cast<int>(turn), 1e-5);
    }
}

}  // namespace
}  // namespace omc
