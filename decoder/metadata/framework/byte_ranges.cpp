#include "decoder/metadata/framework/byte_ranges.h"

#include <limits>

namespace omc {

PymResult hash_ranges(hmac_sha256_ctx& context, const pym_byte_ranges& ranges)
{
    if (ranges.bytes.size() > std::numeric_limits<uint32_t>::max()) return PymResult::inconsistent;
    uint64_t next = 0;
    for (const ByteGap& gap : ranges.left_out) {
        if (gap.first < next || gap.end < gap.first || gap.end > ranges.bytes.size()) {
            return PymResult::bad_argument;
        }
        zep_omc_int_hmac_sha256_calculate_digest(context,
                                                 ranges.bytes.subspan(next, gap.first - next));
        next = gap.end;
    }
    zep_omc_int_hmac_sha256_calculate_digest(context, ranges.bytes.subspan(next));
    return PymResult::ok;
}

}  // namespace omc
