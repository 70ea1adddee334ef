/*
 * Checks the hybrid filter bank, which splits three complex QMF bands into 10 or 16 narrower
 * sub-bands and sums them back. The Hybrid helper sizes and opens an analysis and a synthesis bank
 * for one set of flags and feeds them slot by slot, so filter history carries over from call to
 * call. Results are compared with sub_band, a direct convolution in double precision, and the
 * remaining tests cover a pure tone, the handling of the history and refused modes.
 */
#include "zepdec/dsp/hybrid.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/dsp/filterbank/slots.h"
#include "tests/support/guarded_memory.h"

namespace test {
namespace {

constexpr size_t kSlots = 30;

// Owns the memory in which both banks live, so the bank pointers are valid only as long as this
// object. They are null for a refused mode, and split and sum must not be called then.
class Hybrid {
public:
    explicit Hybrid(uint32_t flags) : sub_bands_(flags % 2 == 0 ? 10 : 16)
    {
        uint32_t sizes[6];
        TQS_hybrid_analysisCL_query_mem(flags, &sizes[0], &sizes[1], &sizes[2]);
        TQS_hybrid_synthesisCL_query_mem(flags, &sizes[3], &sizes[4], &sizes[5]);
        // The sizes do not depend on the flags and hold even for refused modes. Only three of the
        // six are nonzero, so only those blocks are allocated and the open calls get null for the
        // rest.
        EXPECT_EQ(std::to_array(sizes), (std::array<uint32_t, 6>{343, 0, 39, 0, 0, 15}));
        for (const size_t block : {0, 2, 5}) blocks_.emplace_back(sizes[block], 0xFF, 1);
        analysis = TQS_hybrid_analysisCL_open(flags, blocks_[0].data(), nullptr, blocks_[1].data());
        synthesis = TQS_hybrid_synthesisCL_open(flags, nullptr, nullptr, blocks_[2].data());
    }

    Slots split(Slots in) { return run(TQS_CLhybrid_analysisCL, analysis, in, 3, sub_bands_); }
    Slots sum(Slots in) { return run(TQS_CLhybrid_synthesisCL, synthesis, in, sub_bands_, 3); }

    tqs_hybrid_analysis_ctx* analysis;
    tqs_hybrid_synthesis_ctx* synthesis;

private:
    // Makes one call per slot, in order. Sizes count floats: 180 floats in 3 bands are 30 slots,
    // which become 960 floats in 16 bands.
    static Slots run(auto step, auto* bank, Slots& in, size_t in_bands, size_t out_bands)
    {
        Slots out(in.size() / in_bands * out_bands);
        for (size_t slot = 0; slot < in.size() / 2 / in_bands; ++slot) {
            step(bank, tqs::as_complex(out.data()) + slot * out_bands,
                 tqs::as_complex(in.data()) + slot * in_bands);
        }
        return out;
    }

    size_t sub_bands_;
    std::vector<GuardedMemory> blocks_;
};

// Sub-band q of `count` of one QMF band, as a plain convolution with a modulated symmetric
// low-pass.
std::complex<double> sub_band(const Slots& in, size_t slot, size_t band, int count, int q)
{
    // From the centre outwards.
    constexpr double kEight[] = {0.125,        0.117937103,  0.0988510847, 0.0726611391,
                                 0.0454686582, 0.0227042101, 0.00746082934};
    constexpr double kFour[] = {0.25, 0.212278068,    0.125424489,   0.0431892388,
                                0,    -0.00794862304, -0.00305151916};
    constexpr double kTwo[] = {0.5, 0.305966318, 0, -0.072931394, 0, 0.0189948753, 0};
    const double* taps = count == 8 ? kEight : count == 4 ? kFour : kTwo;
    // A two-way split centres its bands on 0 and on half the sampling rate, the others midway
    // between multiples of 1/count.
    const double centre = count == 2 ? q : q + 0.5;
    std::complex<double> sum;
    // Slots before the first count as silence, matching a bank that starts with an empty history.
    for (int age = 0; age < 13 && age <= static_cast<int>(slot); ++age) {
        // The tables hold one half of each symmetric filter, so the distance from the centre tap
        // at age 6 picks the coefficient.
        sum += taps[std::abs(age - 6)] * half_turns(2 * centre * (age - 6) / count) *
               value_at(in, (slot - age) * 3 + band);
    }
    return sum;
}

TEST(Hybrid, EveryLayoutMatchesModulatedFiltersAndSumsBack)
{
    const Slots in = noise(2 * 3 * kSlots, 1);
    // Odd flags give 16 sub-bands and even flags 10; the last entry shows that adding 8 leaves the
    // layout of mode 5 unchanged.
    for (const uint32_t flags : {0, 4, 1, 5, 8 + 5}) {
        SCOPED_TRACE(flags);
        Slots expected;
        for (size_t slot = 0; slot < kSlots; ++slot) {
            const int count = flags % 2 == 0 ? 2 : 4;
            const auto y = [&](int q) { return sub_band(in, slot, 0, 8, q); };
            const auto u = [&](int q) { return sub_band(in, slot, 1, count, q); };
            const auto v = [&](int q) { return sub_band(in, slot, 2, count, q); };
            using Row = std::vector<std::complex<double>>;
            // The eight parts of the lowest band shrink to six by adding 2 to 5 and 3 to 4; two
            // parts from each of the other bands make ten.
            const Row ten{y(0), y(1), y(2) + y(5), y(3) + y(4), y(6), y(7), u(0), u(1), v(0), v(1)};
            const Row natural{y(0), y(1), y(2), y(3), y(4), y(5), y(6), y(7),
                              u(0), u(1), u(2), u(3), v(0), v(1), v(2), v(3)};
            // Holds the same sixteen values in another order, with parts 6 and 7 of the lowest
            // band conjugated.
            const Row variant{y(0), std::conj(y(7)),
                              y(1), std::conj(y(6)),
                              y(2), u(1),
                              y(3), y(4),
                              u(2), y(5),
                              u(3), v(3),
                              u(0), v(0),
                              v(1), v(2)};
            for (const auto value : count == 2 ? ten : flags == 1 ? natural : variant)
                append(expected, value);
        }
        Hybrid bank(flags);
        const Slots split = bank.split(in);
        EXPECT_LT(relative_difference(split, expected), 1e-6);
        const size_t delay = TQS_hybrid_analysisCL_get_delay(bank.analysis) +
                             TQS_hybrid_synthesisCL_get_delay(bank.synthesis);
        // Each slot of delay is 3 complex bands, or 6 floats, to skip before output and input line
        // up.
        EXPECT_LT(max_difference(after(bank.sum(split), 2 * 3 * delay), in), 1e-6);
    }
}

TEST(Hybrid, SeparatesAToneInTheLowestBand)
{
    Slots in;
    for (int slot = 0; slot < 13; ++slot) {
        // 3/8 of a half turn per slot is the centre of sub-band 1, since 2 * 1.5 / 8 = 3/8. The
        // other two bands stay silent.
        for (const double level : {1, 0, 0}) append(in, level * half_turns(3 * slot / 8.0));
    }
    const Slots out = Hybrid(TQS_HYBRID_16_BANDS).split(in);
    // At the centre the taps add up in phase: 0.125 + 2 * 0.36508 = 0.855. Slot 12 is the first
    // for which all 13 taps are filled, hence the 13 slots of input.
    constexpr std::array<double, 16> kMagnitudes{0.066, 0.855, 0.066};
    for (size_t q = 0; q < 16; ++q) {
        EXPECT_NEAR(std::abs(value_at(out, 12 * 16 + q)), kMagnitudes[q], q < 3 ? 0.001 : 0.004)
            << q;
    }
}

TEST(Hybrid, HistoryCanBeMeasuredScaledAndCleared)
{
    const Slots quiet = noise(2 * 3 * kSlots, 0.005);
    Hybrid shifted(5);
    Hybrid loud(5);
    const Slots first = shifted.split(quiet);
    loud.split(scaled(quiet, 128));
    // Values up to 0.005 can double 7 times, to 0.64, before they would pass 1.
    EXPECT_EQ(TQS_hybrid_analysisCL_get_scale(shifted.analysis), 7u);
    TQS_hybrid_analysisCL_shl(shifted.analysis, 7);
    // Shifting the history by 7 must equal having fed the bank input 128 times as loud. Powers of
    // two do not round, so equality is exact.
    EXPECT_EQ(shifted.split(quiet), loud.split(quiet));
    TQS_hybrid_analysisCL_init(shifted.analysis);
    // After init the bank must repeat its very first output, so nothing of the old history may
    // remain.
    EXPECT_EQ(shifted.split(quiet), first);
}

TEST(Hybrid, RefusesUnknownModes)
{
    for (const uint32_t flags : {2, 3, 6, 7}) {
        const Hybrid bank(flags);
        EXPECT_EQ(bank.analysis, nullptr);
        EXPECT_EQ(bank.synthesis, nullptr);
    }
}

}  // namespace
}  // namespace test
