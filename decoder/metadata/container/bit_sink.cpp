#include "decoder/metadata/container/bit_sink.h"

#include <algorithm>

namespace omc {

PymResult zep_omc_int_pym_brw_write_callback(pym_brw& stream, uint64_t value, unsigned count, void*)
{
    return failed(zep_omc_int_pym_brw_write(stream, value, count)) ? PymResult::no_room
                                                                   : PymResult::ok;
}

void BitSink::put(uint64_t value, unsigned count)
{
    bit_count_ += count;
    if (is_writing()) result_ = writer_.write(*stream_, value, count, writer_.user);
}

void BitSink::put_bytes(std::span<const uint8_t> bytes)
{
    size_t written = 0;
    while (written < bytes.size() && is_writing()) put(bytes[written++], 8);
    bit_count_ += (bytes.size() - written) * 8;
}

void BitSink::copy(pym_brw source, uint64_t count)
{
    while (count > 0) {
        const auto width = static_cast<unsigned>(std::min<uint64_t>(count, 8));
        put(source.cursor.read(width), width);
        count -= width;
    }
}

// A reader adds 1 to what it has before it shifts in another group.
void BitSink::put_groups(uint64_t value, unsigned group_bits, bool more_follow)
{
    const uint64_t leading = value >> group_bits;
    if (leading != 0) put_groups(leading - 1, group_bits, true);
    put(value - (leading << group_bits), group_bits);
    flag(more_follow);
}

}  // namespace omc
