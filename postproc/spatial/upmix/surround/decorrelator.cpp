#include "postproc/spatial/upmix/surround/decorrelator.h"

#include <algorithm>

namespace nuv {
namespace {

using Delays = std::array<uint8_t, kDecorrelatedSignals>;  // in slots

struct DelayRun {
    unsigned end_bin;  // exclusive
    Delays delays;
};

constexpr DelayRun kDelayRuns[]{
    {2, {23, 29, 31}},  {4, {31, 23, 29}},  {5, {29, 31, 23}},  {7, {23, 29, 31}},
    {10, {31, 23, 29}}, {12, {13, 17, 19}}, {14, {19, 13, 17}}, {15, {17, 19, 13}},
    {16, {13, 17, 19}}, {17, {19, 13, 17}}, {19, {17, 19, 13}}, {31, {5, 11, 7}},
    {41, {1, 7, 5}},    {77, {1, 2, 3}},
};

// Which of a bin's delays each decorrelated signal gives the left and the right ambience.
constexpr std::array<unsigned, kDecorrelatedSignals> kLeftDelay{0, 2, 1};
constexpr std::array<unsigned, kDecorrelatedSignals> kRightDelay{1, 0, 2};

struct Line {
    uint16_t present;  // where in the store the present block starts
    Delays delays;
};

constexpr auto kLines = [] {
    std::array<Line, kHybridBands> lines{};
    unsigned bin = 0;
    unsigned start = 0;
    for (const DelayRun& run : kDelayRuns) {
        for (; bin < run.end_bin; ++bin) {
            const unsigned present =
                start + *std::max_element(run.delays.begin(), run.delays.end());
            lines[bin] = {static_cast<uint16_t>(present), run.delays};
            start = present + kSlotsPerBlock;
        }
    }
    return lines;
}();
static_assert(kLines.back().present + kSlotsPerBlock == AmbienceDecorrelator::kStoreLength);

// One move ages all lines. What falls out of a line lands where the line before it takes the new
// block.
void push(std::span<tqs_cplx> store, const BinMajor& block)
{
    std::copy(store.begin() + kSlotsPerBlock, store.end(), store.begin());
    for (unsigned bin = 0; bin < kHybridBands; ++bin) {
        std::memcpy(&store[kLines[bin].present], block.bin(bin), kFloatsPerBin * sizeof(float));
    }
}

}  // namespace

void AmbienceDecorrelator::process(AmbienceSignals& signals)
{
    for (unsigned side = 0; side < kExtractedSignals; ++side) push(stores_[side], signals[side]);

    for (unsigned bin = 0; bin < kHybridBands; ++bin) {
        const Line line = kLines[bin];
        const auto delayed = [&](unsigned side, unsigned delay) {
            return tqs::floats(&stores_[side][line.present - line.delays[delay]]);
        };
        for (unsigned index = 0; index < kDecorrelatedSignals; ++index) {
            const float* left = delayed(0, kLeftDelay[index]);
            const float* right = delayed(1, kRightDelay[index]);
            float* out = tqs::floats(signals[kExtractedSignals + index].bin(bin));
            for (size_t i = 0; i < kFloatsPerBin; i += simd::kLanes) {
                simd::store(out + i, simd::load(left + i) + simd::load(right + i));
            }
        }
    }
}

}  // namespace nuv
