// The sanitizers bring their own allocator, which these tests could not watch.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <malloc.h>

#include <atomic>
#include <cstdlib>

#include "platform/log_level.h"
#include "tests/component/component_rig.h"
#include "tests/support/stream/stock_streams.h"

namespace {

std::atomic<size_t> allocations;

}  // namespace

// Also replaces the operators of the loaded library.
[[gnu::noinline]] void* operator new(size_t size)
{
    ++allocations;
    if (void* memory = std::malloc(size)) return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    operator delete(memory);
}

namespace test {
namespace {

constexpr size_t kFrameBytes = 3072;  // of the stock object stream

size_t heap_in_use()
{
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

std::span<const uint8_t> frames(const Bytes& stream, size_t first, size_t count)
{
    return std::span(stream).subspan(first * kFrameBytes, count * kFrameBytes);
}

size_t allocations_for(host::Codec& codec, std::span<const uint8_t> bytes)
{
    allocations = 0;
    EXPECT_FALSE(run_work(codec, bytes).pcm().empty());
    return allocations.load();
}

// A work of one time slice from frame `first` on allocates as much as the next of nine.
void expect_nothing_per_slice(host::Codec& codec, const Bytes& stream, size_t first)
{
    const size_t forOneSlice = allocations_for(codec, frames(stream, first, 1));
    EXPECT_EQ(allocations_for(codec, frames(stream, first + 1, 9)), forOneSlice);
}

TEST_F(ComponentTest, HoldsAtMostFourMebibytesAndAllocatesNothingPerTimeSlice)
{
    const ScopedProperty quiet(platform::kLogLevelProperty, "0");
    const Bytes stream = stock_stream("objects", 0.5);

    const size_t before = heap_in_use();
    host::Codec codec = started();
    run_work(codec, frames(stream, 0, 3));
    const size_t held = heap_in_use() - before;
    EXPECT_LT(held, 4u << 20);
    RecordProperty("bytes_held", static_cast<int>(held));

    expect_nothing_per_slice(codec, stream, 3);
}

// With an output level the component meters what comes out and moves the leveler's target, which
// it starts to do after 3 s.
TEST_F(ComponentTest, TrimmingTheOutputLevelAllocatesNothingPerTimeSlice)
{
    constexpr size_t kTrimmingFrames = 140;  // 4.5 s
    const ScopedProperty quiet(platform::kLogLevelProperty, "0");
    const Bytes stream = stock_stream("objects", 7);
    host::Codec codec = started({{kOutputLevel, -23}});
    for (size_t frame = 0; frame < kTrimmingFrames; frame += 10) {
        run_work(codec, frames(stream, frame, 10));
    }
    expect_nothing_per_slice(codec, stream, kTrimmingFrames);
}

}  // namespace
}  // namespace test

#endif
