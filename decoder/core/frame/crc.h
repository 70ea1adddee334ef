// The CRC-16 of AC-3 and E-AC-3 frames, with the generator x^16 + x^15 + x^2 + 1.
#pragma once

#include <cstdint>
#include <span>

namespace omc {

// The remainder of the words: 0 when they end in their CRC, and the CRC when they end in a zero.
uint16_t zep_omc_int_crc_calcfwd(std::span<const uint16_t> words);

// For words that begin with a zero: the value in its place that makes the remainder 0.
uint16_t zep_omc_int_crc_calcrev(std::span<const uint16_t> words);

// Checks both sections of an AC-3 frame: kOk, kErrCrc1 or kErrCrc2.
int zep_omc_int_crc_chkzefrm(std::span<const uint16_t> frame);

// Writes crc1 and crc2 of an AC-3 frame.
void zep_omc_int_crc_paczefrm(std::span<uint16_t> frame);

}  // namespace omc
