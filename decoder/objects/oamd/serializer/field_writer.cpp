/*
 * Writes integers as fixed, escaped or variable-length bit fields. All of them end in the plain
 * put, which counts the bits, checks the range and writes only if there is a buffer, so the same
 * calls can also just measure. Variable-length values are first split into groups, then sent one
 * by one with a flag after each.
 */
#include "decoder/objects/oamd/serializer/field_writer.h"

#include "common/variable_bits.h"

namespace omc {

uint32_t zep_omc_int_oamdi_calc_variable_bits_max(int64_t value, uint32_t group_bits,
                                                  uint32_t max_groups, VariableGroups& groups,
                                                  VariableGroups& continues)
{
    if (value < 0) return kOamdOk;
    // A value of five groups with a limit of 4 keeps its last four and returns kOamdFailed.
    const uint32_t limit = std::min(max_groups, kMaxVariableGroups);
    const unsigned needed = zep::variable_bits_groups(static_cast<uint64_t>(value), group_bits);
    // The leading groups beyond the limit are left out.
    unsigned skipped = needed > limit ? needed - limit : 0;
    uint32_t count = 0;
    auto keep = [&](uint64_t group, bool announces_another) {
        if (skipped > 0) {
            --skipped;
            return;
        }
        groups[count] = static_cast<uint32_t>(group);
        continues[count++] = announces_another;
    };
    zep::write_variable_bits(static_cast<uint64_t>(value), group_bits, keep);
    return needed <= limit ? kOamdOk : kOamdFailed;
}

namespace oamd {

FieldWriter::FieldWriter(std::span<uint8_t> buffer)
{
    zep_omc_int_tqs_bitbuf_init(bits_.emplace(), buffer.data(), uint64_t{buffer.size()} * 8);
}

void FieldWriter::put(int64_t value, uint32_t count)
{
    // Counted before the check, so the total includes refused values. The shift refuses negative
    // values as well: -1 >> 3 is still -1.
    bit_count_ += count;
    if (require(value >> count == 0) && bits_) {
        require(zep_omc_int_tqs_bitbuf_write_long(*bits_, value, count) == kBitbufDone);
    }
}

void FieldWriter::put(int64_t value, ExtendedField field)
{
    put(std::min<int64_t>(value, field.escape()), field.bits);
    // With an escape of 7, the value 9 goes out as 7 and 2, and 7 itself as 7 and 0.
    if (value >= field.escape()) put(value - field.escape(), field.extension_bits);
}

void FieldWriter::put_variable(int64_t value, uint32_t group_bits, uint32_t max_groups)
{
    VariableGroups groups{};
    VariableGroups continues{};
    require(zep_omc_int_oamdi_calc_variable_bits_max(value, group_bits, max_groups, groups,
                                                     continues) == kOamdOk);
    for (uint32_t i = 0; i < kMaxVariableGroups; ++i) {
        put(groups[i], group_bits);
        if (!flag(continues[i] != 0)) break;
    }
}

}  // namespace oamd
}  // namespace omc
