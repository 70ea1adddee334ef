// Cuts an instance's records and buffers out of memory that the caller owns.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace zep {

inline constexpr size_t kBufferAlignment = 32;
inline constexpr size_t kRecordAlignment = 8;

// What a size must allow for aligning a block that may start anywhere.
inline constexpr uint32_t kBufferSlack = kBufferAlignment - 1;
inline constexpr uint32_t kRecordSlack = kRecordAlignment - 1;

constexpr size_t round_up(size_t value, size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// Bytes from `address` to the next multiple of `alignment` (a power of two) at or after it.
inline size_t alignment_lead(const void* address, size_t alignment)
{
    return -reinterpret_cast<uintptr_t>(address) % alignment;
}

// A module has one layout function that takes a Carver. Its size query runs that function dry,
// where every take returns null, and its open runs it live, so the two cannot disagree.
class Carver {
public:
    // Dry.
    constexpr Carver() = default;
    // Live. `memory` may have any alignment.
    explicit Carver(void* memory) : start_(static_cast<std::byte*>(memory)) {}

    constexpr bool live() const { return start_ != nullptr; }

    // Bytes needed for all that was taken, wherever the block starts.
    constexpr size_t size() const { return used_ == 0 ? 0 : used_ + kBufferSlack; }

    // Room whose contents stay as they are: scratch, or the block of a nested instance.
    template <class T = std::byte>
    T* reserve(size_t count, size_t alignment = kBufferAlignment)
    {
        static_assert(alignof(T) <= kBufferAlignment && std::is_trivially_destructible_v<T>);
        const size_t offset = round_up(used_, std::max(alignment, alignof(T)));
        used_ = offset + count * sizeof(T);  // NOLINT(bugprone-sizeof-expression): also pointers
        if (!live()) return nullptr;
        return static_cast<T*>(
            static_cast<void*>(start_ + alignment_lead(start_, kBufferAlignment) + offset));
    }

    // Value-initialised records.
    template <class T>
    T* take(size_t count = 1, size_t alignment = alignof(T))
    {
        T* items = reserve<T>(count, alignment);
        if (live()) std::uninitialized_value_construct_n(items, count);
        return items;
    }

    // Zeroed samples, aligned for vector access.
    template <class T>
    T* buffer(size_t count)
    {
        return take<T>(count, kBufferAlignment);
    }

private:
    std::byte* start_ = nullptr;
    size_t used_ = 0;
};

// The size query that belongs to a layout function.
template <class LayOut>
size_t carved_size(LayOut lay_out)
{
    Carver dry;
    lay_out(dry);
    return dry.size();
}

// A value-initialised record that has a block of sizeof(T) + kRecordSlack bytes to itself.
template <class T>
T* place_record(void* memory)
{
    static_assert(alignof(T) <= kRecordAlignment && std::is_trivially_destructible_v<T>);
    return new (static_cast<std::byte*>(memory) + alignment_lead(memory, kRecordAlignment)) T();
}

}  // namespace zep

// The first address at or after `pointer` that is a multiple of 32.
template <class T>
T* tqs_align32(T* pointer)
{
    const size_t lead = zep::alignment_lead(pointer, zep::kBufferAlignment);
    return static_cast<T*>(static_cast<void*>(reinterpret_cast<std::byte*>(pointer) + lead));
}
