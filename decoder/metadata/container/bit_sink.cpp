/*
 * Serialises fields through a replaceable write function while counting their bits, so the same
 * code can measure a structure or write it.
 */
#include "decoder/metadata/container/bit_sink.h"

#include <algorithm>

#include "common/variable_bits.h"

namespace omc {

PymResult zep_omc_int_pym_brw_write_callback(pym_brw& stream, uint64_t value, unsigned count, void*)
{
    return failed(zep_omc_int_pym_brw_write(stream, value, count)) ? PymResult::no_room
                                                                   : PymResult::ok;
}

void BitSink::put(uint64_t value, unsigned count)
{
    // Counted before the write, so the total is the full length needed even after a failure.
    bit_count_ += count;
    if (is_writing()) result_ = writer_.write(*stream_, value, count, writer_.user);
}

void BitSink::put_bytes(std::span<const uint8_t> bytes)
{
    size_t written = 0;
    while (written < bytes.size() && is_writing()) put(bytes[written++], 8);
    // Bytes left over when writing stops, or never starts, are counted in one go.
    bit_count_ += (bytes.size() - written) * 8;
}

void BitSink::copy(pym_brw source, uint64_t count)
{
    // The source is a copy, so the caller's read position does not move.
    while (count > 0) {
        const auto width = static_cast<unsigned>(std::min<uint64_t>(count, 8));
        put(source.cursor.read(width), width);
        count -= width;
    }
}

void BitSink::variable_bits(uint64_t value, unsigned group_bits)
{
    auto put_group = [&](uint64_t group, bool announces_another) {
        put(group, group_bits);
        flag(announces_another);
    };
    zep::write_variable_bits(value, group_bits, put_group);
}

}  // namespace omc
