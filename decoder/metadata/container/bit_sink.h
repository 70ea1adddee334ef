// Where serialised fields go: into a bit stream, into a digest, or nowhere but a count.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/metadata/container/bit_stream.h"

namespace omc {

PymResult zep_omc_int_pym_brw_write_callback(pym_brw& stream, uint64_t value, unsigned count,
                                             void* user);

struct pym_writer {
    PymResult (*write)(pym_brw& stream, uint64_t value, unsigned count,
                       void* user) = zep_omc_int_pym_brw_write_callback;
    void* user = nullptr;
};

// Counts all that it is given, and passes it on until the first write fails.
class BitSink {
public:
    // Without a stream it only counts.
    explicit BitSink(pym_brw* stream = nullptr, const pym_writer& writer = {})
        : stream_(stream), writer_(writer)
    {
    }

    void put(uint64_t value, unsigned count);
    // Returns the flag, for `if (sink.flag(present)) ...`.
    bool flag(bool value)
    {
        put(value, 1);
        return value;
    }
    void put_bytes(std::span<const uint8_t> bytes);
    // The next `count` bits of `source`, which must have them.
    void copy(pym_brw source, uint64_t count);
    // variable_bits(), in the fewest groups.
    void variable_bits(uint64_t value, unsigned group_bits);
    // Zeros up to the stream's next byte boundary.
    void pad_to_byte() { put(0, stream_ ? stream_->bits_to_byte_boundary() : 0); }

    uint64_t bit_count() const { return bit_count_; }
    PymResult result() const { return result_; }

private:
    bool is_writing() const { return stream_ && !failed(result_); }

    pym_brw* stream_;
    pym_writer writer_;
    uint64_t bit_count_ = 0;
    PymResult result_ = PymResult::ok;
};

}  // namespace omc
