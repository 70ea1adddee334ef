/*
 * Surrounds a block with bytes of a known value and looks at them again when the block goes. The
 * sanitizer's poisoning covers the same bytes in between, so it has to be lifted before they are
 * read.
 */
#include "tests/support/guarded_memory.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/carver.h"

namespace test {
namespace {

constexpr size_t kGuardSize = 128;
constexpr uint8_t kGuardByte = 0xA5;

bool is_guard(const uint8_t* first, const uint8_t* last)
{
    return std::all_of(first, last, [](uint8_t byte) { return byte == kGuardByte; });
}

}  // namespace

// Aligning uses up at most 31 bytes, so at least 128 guard bytes lie before the block and 3 * 128
// - 128 - 31 = 225 after it.
GuardedMemory::GuardedMemory(size_t size, uint8_t junk, size_t misalignment)
    : storage_(size + misalignment + 3 * kGuardSize, kGuardByte),
      block_(tqs_align32(storage_.data() + kGuardSize) + misalignment),
      size_(size)
{
    ASAN_POISON_MEMORY_REGION(storage_.data(), storage_.size());
    ASAN_UNPOISON_MEMORY_REGION(block_, size_);
    fill(junk);
}

GuardedMemory::~GuardedMemory()
{
    // A moved-from object has an empty vector and nothing left to check.
    if (storage_.empty()) return;
    ASAN_UNPOISON_MEMORY_REGION(storage_.data(), storage_.size());
    if (!is_guard(storage_.data(), block_) ||
        !is_guard(block_ + size_, storage_.data() + storage_.size())) {
        std::fprintf(stderr, "stray write beside a block of %zu bytes\n", size_);
        std::abort();
    }
}

void GuardedMemory::fill(uint8_t junk)
{
    std::fill_n(block_, size_, junk);
}

}  // namespace test
