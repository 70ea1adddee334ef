// Locates the auxiliary data, which lie at the end of a frame and are found from there backwards.
#pragma once

#include <cstdint>
#include <span>

#include "decoder/core/frame/bit_cursor.h"

namespace omc {

// crcrsv (in E-AC-3 encinfo) and crc2 close every frame; auxdatae comes right before them.
inline constexpr int kFrameTailBits = 17;
inline constexpr int kAuxdatalBits = 14;

struct axdd_state {
    bool auxdatae = false;
    int auxdatal = 0;  // in bits
    bs_cursor data;    // at the first auxiliary bit; without words when there is none
};

inline void zep_omc_int_axdd_init(axdd_state& aux)
{
    aux = {};
}

// A length that cannot fit into the frame counts as no auxiliary data.
void zep_omc_int_axdd_unp(std::span<const uint16_t> frame, axdd_state& aux);

// Places the cursor for an auxdatae and auxdatal that are already known.
void zep_omc_int_axdd_seek(std::span<const uint16_t> frame, axdd_state& aux);

// A cursor on the auxdatae bit.
bs_cursor cursor_at_auxdatae(std::span<const uint16_t> frame);

}  // namespace omc
