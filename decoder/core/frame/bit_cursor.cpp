#include "decoder/core/frame/bit_cursor.h"

#include <algorithm>

namespace omc {
namespace {

// To a writer at a word boundary, as many words as lie well inside both buffers. Returns the bits.
int copy_whole_words(int bits, bs_cursor& from, bs_writer& to)
{
    if (from.position < 0 || to.position < 0) return 0;
    const int from_index = from.position / kWordBits;
    const int to_index = to.position / kWordBits;
    const int count = std::min({bits / kWordBits, from.size - 1 - from_index, to.size - to_index});
    if (count <= 0) return 0;

    const uint16_t* source = from.words + from_index;
    uint16_t* target = to.words + to_index;
    const int shift = from.position % kWordBits;
    for (int i = 0; i < count; ++i) {
        target[i] =
            static_cast<uint16_t>(source[i] << shift | source[i + 1] >> (kWordBits - shift));
    }
    from.position += count * kWordBits;
    to.position += count * kWordBits;
    return count * kWordBits;
}

}  // namespace

void zep_omc_int_bso_copy(int bits, bs_cursor& from, bs_writer& to)
{
    while (bits > 0) {
        const int chunk = std::min(bits, kWordBits - (to.position & (kWordBits - 1)));
        to.write(from.read(chunk), chunk);
        bits -= chunk;
        bits -= copy_whole_words(bits, from, to);
    }
}

}  // namespace omc
