#include "decoder/core/frame/crc.h"

#include <array>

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

constexpr auto zep_omc_int_crcrevtab = shifted_bytes(-8);

// The forward engine takes four words at a time. Each byte of them and of the remainder before
// them, times its power of x, is one look-up, and only the remainder's two wait for the step
// before. Entry n multiplies by x^(16 + 8n), so that entry 0 is the classic byte-wise table.
constexpr int kWordsPerStep = 4;
constexpr auto kSlices = zep::ct::table<std::array<uint16_t, 256>, 2 * kWordsPerStep>(
    [](int slice) { return shifted_bytes(16 + 8 * slice); });

// word * x^(16 * words), reduced; 1 <= words <= kWordsPerStep.
uint32_t shifted_word(uint32_t word, int words)
{
    const int slice = 2 * (words - 1);
    return kSlices[slice + 1][word >> 8] ^ kSlices[slice][word & 0xFF];
}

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
    size_t at = 0;
    for (; at + kWordsPerStep <= words.size(); at += kWordsPerStep) {
        crc = shifted_word(crc, 4) ^ shifted_word(words[at], 3) ^ shifted_word(words[at + 1], 2) ^
              shifted_word(words[at + 2], 1) ^ words[at + 3];
    }
    for (; at < words.size(); ++at) crc = words[at] ^ shifted_word(crc, 1);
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
