#include "decoder/core/frame/bit_cursor.h"

#include <algorithm>

namespace omc {

void zep_omc_int_bso_copy(int bits, bs_cursor& from, bs_writer& to)
{
    for (; bits > 0; bits -= kWordBits) {
        const int chunk = std::min(bits, kWordBits);
        to.write(from.read(chunk), chunk);
    }
}

}  // namespace omc
