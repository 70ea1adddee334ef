/*
 * Converts loudness values and the program boundary to and from payload bits. Both directions
 * follow one order: version, option, type with its flags, the fields of kLoudnessFields, then the
 * optional boundary. A change to one direction or to the table therefore has to suit the other.
 * Unpacking reads straight through and asks only at the end whether the bits sufficed.
 */
#include "decoder/metadata/loudness/syntax.h"

#include <algorithm>
#include <bit>

#include "decoder/metadata/container/bit_sink.h"

namespace omc {
namespace {

constexpr unsigned kVersionBits = 2;
constexpr unsigned kVersionExtensionBits = 4;
constexpr uint64_t kLastVersion = 3;  // also the code that announces an extension
constexpr unsigned kOptionBits = 3;
constexpr unsigned kTypeBits = 4;
constexpr unsigned kBoundaryCountBits = 16;
constexpr unsigned kBoundaryOffsetBits = 11;

void read_values(FieldReader& in, dil_md& values)
{
    if (in.flag()) values.option_code = in.read<int32_t>(kOptionBits);
    // The type code has no presence flag, unlike the option and the loudness fields, so it is read
    // from every payload.
    values.type_code = in.read<int32_t>(kTypeBits);
    if (values.type_code != 0) {
        values.type_flag_1 = in.flag();
        values.type_flag_2 = in.flag();
    }
    for (const LoudnessField& field : kLoudnessFields) {
        if (in.flag()) values.*field.value = field.unpack(in.read<int32_t>(field.code_bits));
    }
}

ProgramBoundary read_boundary(FieldReader& in)
{
    // The distance is a power of two given by the zeros before the first set bit: 0001 is three
    // zeros, hence 1 << 3 = 8 frames. The next flag gives the sign, so a clear one makes it -8.
    // The ok test ends the run when the stream fails.
    uint64_t zeros = 0;
    while (!in.flag() && in.ok()) ++zeros;
    const int distance = zeros < kBoundaryCountBits ? 1 << zeros : 0;
    ProgramBoundary boundary{.count = static_cast<int16_t>(in.flag() ? distance : -distance)};
    if (in.flag()) boundary.offset = in.read<uint16_t>(kBoundaryOffsetBits);
    return in.ok() ? boundary : ProgramBoundary{};
}

void write_values(BitSink& out, const dil_md& values)
{
    if (out.flag(values.option_code >= 0)) out.put(values.option_code, kOptionBits);
    out.put(values.type_code, kTypeBits);
    if (values.type_code != 0) {
        out.put(values.type_flag_1, 1);
        out.put(values.type_flag_2, 1);
    }
    for (const LoudnessField& field : kLoudnessFields) {
        const int32_t value = values.*field.value;
        if (out.flag(value != kLoudnessAbsent)) out.put(field.pack(value), field.code_bits);
    }
}

void write_boundary(BitSink& out, const ProgramBoundary& boundary)
{
    // Writing 1 in a field one bit wider than the number of zeros yields both the zeros and the
    // closing bit. A count of 5 gives two zeros, 001, and is read back as 4.
    out.put(1, zep_omc_int_count_program_boundary_bits(std::abs(boundary.count)) + 1);
    out.flag(boundary.count >= 0);
    if (out.flag(boundary.has_offset())) out.put(boundary.offset, kBoundaryOffsetBits);
}

}  // namespace

unsigned zep_omc_int_count_program_boundary_bits(uint32_t distance)
{
    // This is the base-2 logarithm rounded down, except that distance 0 gives 0, as distance 1
    // does.
    return static_cast<unsigned>(std::bit_width(distance >> 1));
}

DilResult zep_omc_int_dil_unpack(const pym_payload& payload, dil_md& values,
                                 ProgramBoundary& boundary)
{
    if (!payload.bytes && payload.size != 0) return DilResult::null_argument;
    values = {};
    boundary = {};
    pym_brw stream = open_bit_reader(payload.data());
    FieldReader in(stream);
    uint64_t version = in.read(kVersionBits);
    // Code 3 followed by extension 0 remains version 3 and is accepted; followed by 2 it becomes 5
    // and is refused.
    if (version == kLastVersion) version += in.read(kVersionExtensionBits);
    if (version > kLastVersion) return DilResult::unsupported_version;

    read_values(in, values);
    if (in.flag()) boundary = read_boundary(in);
    return in.ok() ? DilResult::ok : DilResult::truncated;
}

DilResult zep_omc_int_dil_pack(const dil_md& values, pym_payload& payload, uint64_t capacity,
                               const ProgramBoundary* boundary)
{
    if (!payload.bytes) return DilResult::null_argument;
    // The limit applies however few values are present. With every field and a boundary count
    // within 2048, the payload takes 2 + 50 + 26 = 78 bits, which fits in 11 bytes.
    if (capacity < kMaxLoudnessPayloadBytes) return DilResult::buffer_too_small;
    // Clears the whole capacity, so nothing of an earlier payload remains behind the new one.
    std::fill_n(payload.bytes, capacity, 0);

    pym_brw stream = open_bit_stream({payload.bytes, capacity});
    BitSink out(&stream);
    out.put(0, kVersionBits);
    write_values(out, values);
    if (out.flag(boundary != nullptr)) write_boundary(out, *boundary);
    payload.size = stream.bytes_begun();
    return DilResult::ok;
}

}  // namespace omc
