#include "decoder/core/frame/crc.h"

#include "common/const_math.h"
#include "decoder/core/frame/format.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

constexpr uint32_t kGenerator = 0x18005;

// byte * x^power modulo the generator, for every byte; a negative power divides.
constexpr auto shifted_bytes(int power)
{
    return zep::ct::table<uint16_t, 256>([power](int byte) {
        auto value = static_cast<uint32_t>(byte);
        for (int i = 0; i < power; ++i) value = value << 1 ^ (value >> 15) * kGenerator;
        for (int i = 0; i > power; --i) value = (value ^ (value & 1) * kGenerator) >> 1;
        return value;
    });
}

constexpr auto zep_omc_int_crcfwdtab = shifted_bytes(16);
constexpr auto zep_omc_int_crcrevtab = shifted_bytes(-8);
// Lets the forward engine take a whole word with two independent look-ups.
constexpr auto kUpperByteTable = shifted_bytes(24);

static_assert(zep_omc_int_crcfwdtab[2] == 0x800F && zep_omc_int_crcrevtab[3] == 0x8083);

// The sync word belongs to neither section.
template <class Word>
std::span<Word> first_section(std::span<Word> frame)
{
    return frame.first(five_eighths_point(static_cast<int>(frame.size()))).subspan(1);
}

template <class Word>
std::span<Word> last_section(std::span<Word> frame)
{
    return frame.subspan(five_eighths_point(static_cast<int>(frame.size())));
}

}  // namespace

uint16_t zep_omc_int_crc_calcfwd(std::span<const uint16_t> words)
{
    uint32_t crc = 0;
    for (const uint16_t word : words) {
        crc = word ^ kUpperByteTable[crc >> 8] ^ zep_omc_int_crcfwdtab[crc & 0xFF];
    }
    return static_cast<uint16_t>(crc);
}

uint16_t zep_omc_int_crc_calcrev(std::span<const uint16_t> words)
{
    uint32_t crc = 0;
    const auto feed = [&crc](uint32_t byte) {
        crc = (byte << 8 | crc >> 8) ^ zep_omc_int_crcrevtab[crc & 0xFF];
    };
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        feed(*word & 0xFF);
        feed(*word >> 8);
    }
    return static_cast<uint16_t>(crc);
}

int zep_omc_int_crc_chkzefrm(std::span<const uint16_t> frame)
{
    if (zep_omc_int_crc_calcfwd(first_section(frame)) != 0) return kErrCrc1;
    if (zep_omc_int_crc_calcfwd(last_section(frame)) != 0) return kErrCrc2;
    return kOk;
}

void zep_omc_int_crc_paczefrm(std::span<uint16_t> frame)
{
    uint16_t& crc1 = frame[1];
    uint16_t& crc2 = frame.back();
    crc1 = crc2 = 0;
    crc1 = zep_omc_int_crc_calcrev(first_section(frame));
    crc2 = zep_omc_int_crc_calcfwd(last_section(frame));
}

}  // namespace omc
