/*
 * Checks that the phase shifter turns tones by -90 degrees at unit gain behind a fixed delay,
 * whatever the block size. A small wrapper asks for the buffer sizes, allocates the buffers,
 * initialises the handle and then feeds a signal through block by block. The handle carries state
 * from one run to the next until it is reset.
 */
#include "zepdec/dsp/phase90.h"

#include <array>
#include <numbers>

#include "tests/dsp/primitives/support.h"
#include "tests/support/guarded_memory.h"

namespace test {
namespace {

// Samples by which the output lags the input.
constexpr size_t kDelay = 1280;

class Shifter {
public:
    explicit Shifter(int32_t block_size) : block_size_(block_size)
    {
        std::array<uint32_t, 3> sizes;
        EXPECT_EQ(getRequiredBufferSize_Phase90Hilbert(block_size, &sizes[0], &sizes[1], &sizes[2]),
                  0);
        // For blocks of 512, the second size is 4 * 512 + 5120 = 7168.
        EXPECT_EQ(sizes, (std::array<uint32_t, 3>{104, 4u * block_size + 5120, 5120}));
        for (const uint32_t size : sizes) blocks_.emplace_back(size);
        EXPECT_EQ(init_Phase90Hilbert(&handle, block_size, blocks_[0].data(), blocks_[1].data(),
                                      blocks_[2].data()),
                  0);
    }

    Signal run(Signal signal)
    {
        // The signal length must be a multiple of the block size, since each call gets only a
        // pointer to a whole block.
        for (size_t at = 0; at < signal.size(); at += block_size_)
            process_Phase90Hilbert(handle, &signal[at]);
        return signal;
    }

    tqs_phase90_ctx* handle = nullptr;

private:
    size_t block_size_;
    std::vector<GuardedMemory> blocks_;
};

TEST(Phase90, TurnsTonesByAQuarterAtUnitGain)
{
    constexpr size_t kSettling = 4096;
    constexpr size_t kMeasured = 8000;
    for (const int32_t block_size : {512, 1024, 2048}) {
        for (const double hertz : {240, 1200, 12000, 19200, 23520}) {
            SCOPED_TRACE(testing::Message() << hertz << " Hz in blocks of " << block_size);
            const Signal in = tone(8 * 2048, hertz, 1);
            const Signal out = Shifter(block_size).run(in);
            // The output window starts kDelay later than the input window, so the pure delay adds
            // nothing to the measured phase. It ends at 4096 + 1280 + 8000 = 13376, within the
            // 16384 samples.
            const auto response = tone_at(after(out, kSettling + kDelay).first(kMeasured), hertz) /
                                  tone_at(after(in, kSettling).first(kMeasured), hertz);
            EXPECT_NEAR(std::abs(response), 1, 0.005);
            EXPECT_NEAR(std::arg(response) * 180 / std::numbers::pi, -90, 3);
        }
    }
}

TEST(Phase90, BlockSizeLeavesNoSeamsAndResetStartsAfresh)
{
    const Signal in = noise(4 * 2048, 1);
    Shifter shifter(512);
    const Signal out = shifter.run(in);
    EXPECT_EQ(out[0], 0);
    // The finite look-ahead leaves about -60 dB that depends on where the blocks end.
    EXPECT_LT(max_difference(out, Shifter(2048).run(in)), 2e-3);
    reset_Phase90Hilbert(shifter.handle);
    EXPECT_EQ(shifter.run(in), out);
}

TEST(Phase90, RefusesOtherBlockSizes)
{
    for (const int32_t block_size : {256, 4096, -1024}) {
        // Starting from ones shows that a refusal writes zeros.
        std::array<uint32_t, 3> sizes{1, 1, 1};
        EXPECT_EQ(getRequiredBufferSize_Phase90Hilbert(block_size, &sizes[0], &sizes[1], &sizes[2]),
                  2);
        EXPECT_EQ(sizes, (std::array<uint32_t, 3>{}));
        EXPECT_EQ(init_Phase90Hilbert(nullptr, block_size, nullptr, nullptr, nullptr), 2);
    }
}

}  // namespace
}  // namespace test
