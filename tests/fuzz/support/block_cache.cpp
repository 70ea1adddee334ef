// The address sanitizer maps every large block anew, and the page faults take longer than the code
// under test. These operators keep such blocks for the next run, poisoned while they wait.
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

namespace {

constexpr size_t kLargeBlock = 1 << 16;

struct Block {
    void* start = nullptr;
    size_t size = 0;
};

std::mutex mutex;
std::array<Block, 128> waiting;
size_t next_to_go = 0;

void* allocate(size_t size)
{
    if (size < kLargeBlock) return std::malloc(size);
    const std::lock_guard lock(mutex);
    for (Block& block : waiting) {
        if (block.size != size) continue;
        ASAN_UNPOISON_MEMORY_REGION(block.start, size);
        return std::exchange(block, {}).start;
    }
    return std::malloc(size);
}

void release(void* start)
{
    const size_t size = __sanitizer_get_allocated_size(start);
    if (size < kLargeBlock) return std::free(start);
    const std::lock_guard lock(mutex);
    ASAN_POISON_MEMORY_REGION(start, size);
    for (Block& block : waiting) {
        if (block.start != nullptr) continue;
        block = {start, size};
        return;
    }
    std::free(std::exchange(waiting[next_to_go++ % waiting.size()], {start, size}).start);
}

}  // namespace

// clang-format off
void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* start) noexcept { release(start); }
void operator delete[](void* start) noexcept { release(start); }
void operator delete(void* start, size_t) noexcept { release(start); }
void operator delete[](void* start, size_t) noexcept { release(start); }
// clang-format on
