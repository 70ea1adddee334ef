#include "decoder/objects/oamd/parser/field_reader.h"

#include "common/variable_bits.h"

namespace omc {

uint32_t zep_omc_int_oamdi_read_variable_bits_max(tqs_bitbuf& bits, uint32_t group_bits,
                                                  uint32_t max_groups, uint32_t& value)
{
    oamd::FieldReader in(bits);
    uint32_t sum = 0;
    const bool ended = zep::read_variable_bits(in, group_bits, max_groups, sum);
    if (in.ok()) value = sum;
    in.require(ended);
    return in.result();
}

}  // namespace omc
