#include "decoder/objects/oamd/parser/field_reader.h"

namespace omc {

uint32_t zep_omc_int_oamdi_read_variable_bits_max(tqs_bitbuf& bits, uint32_t group_bits,
                                                  uint32_t max_groups, uint32_t& value)
{
    oamd::FieldReader in(bits);
    uint32_t sum = 0;
    bool continues = true;
    uint32_t groups = 0;
    do {
        sum += in.read(group_bits);
        continues = in.flag();
        if (continues) sum = (sum + 1) << group_bits;
    } while (continues && ++groups < max_groups);

    if (in.ok()) value = sum;
    in.require(!continues);
    return in.result();
}

}  // namespace omc
