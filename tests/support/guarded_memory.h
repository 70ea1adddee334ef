// Caller memory at its worst: exactly the size asked for, full of junk, and misaligned on request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test {

// A write beside the block aborts the program when the block is destroyed. Under the address
// sanitizer a read does too, at once.
class GuardedMemory {
public:
    // The block starts `misalignment` bytes after a multiple of 32. Junk of 0xFF reads as NaN.
    explicit GuardedMemory(size_t size, uint8_t junk = 0xFF, size_t misalignment = 0);
    GuardedMemory(GuardedMemory&&) = default;
    ~GuardedMemory();

    template <class T = void>
    T* data() const
    {
        return static_cast<T*>(static_cast<void*>(block_));
    }
    size_t size() const { return size_; }
    void fill(uint8_t junk);

private:
    std::vector<uint8_t> storage_;
    uint8_t* block_;
    size_t size_;
};

}  // namespace test
