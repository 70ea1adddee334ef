#include "decoder/core/frame/aux_data.h"

namespace omc {

bs_cursor cursor_at_auxdatae(std::span<const uint16_t> frame)
{
    bs_cursor cursor;
    zep_omc_int_bsod_init(frame, static_cast<int>(frame.size()) * kWordBits, cursor);
    zep_omc_int_bsod_rewind(cursor, kFrameTailBits + 1);
    return cursor;
}

void zep_omc_int_axdd_unp(std::span<const uint16_t> frame, axdd_state& aux)
{
    zep_omc_int_axdd_init(aux);
    bs_cursor cursor = cursor_at_auxdatae(frame);
    zep_omc_int_bsod_rewind(cursor, kAuxdatalBits);
    const int room = cursor.position;
    const int length = cursor.read(kAuxdatalBits);
    if (!cursor.flag() || length > room) return;
    aux.auxdatae = true;
    aux.auxdatal = length;
    zep_omc_int_axdd_seek(frame, aux);
}

void zep_omc_int_axdd_seek(std::span<const uint16_t> frame, axdd_state& aux)
{
    aux.data = {};
    if (!aux.auxdatae) return;
    aux.data = cursor_at_auxdatae(frame);
    zep_omc_int_bsod_rewind(aux.data, kAuxdatalBits + aux.auxdatal);
}

}  // namespace omc
