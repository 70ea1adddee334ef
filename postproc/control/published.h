// A record that one thread writes and others read, none of them ever waiting.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace nuv {

// Each 32-bit word is read whole, but a read beside a write may mix words of two records. That is
// good enough for a display.
template <class Record>
class Published {
public:
    void write(const Record& record)
    {
        const auto words = std::bit_cast<Words>(record);
        for (size_t i = 0; i < kWords; ++i) words_[i].store(words[i], std::memory_order_relaxed);
    }

    Record read() const
    {
        Words words;
        for (size_t i = 0; i < kWords; ++i) words[i] = words_[i].load(std::memory_order_relaxed);
        return std::bit_cast<Record>(words);
    }

private:
    static constexpr size_t kWords = sizeof(Record) / sizeof(uint32_t);
    using Words = std::array<uint32_t, kWords>;

    std::array<std::atomic<uint32_t>, kWords> words_{};
};

}  // namespace nuv
