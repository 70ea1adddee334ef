// Takes the bed into the QMF domain, every channel ten slots late, and objects back to PCM.
//
// The full-band channels are called positions: L, R, C, Ls, Rs, Lrs, Rrs. Every call handles the
// configured number of slots from `slot_offset` of the frame on. PCM descriptors are of the whole
// frame and hold floats; the QMF channels start at the call's first slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "decoder/objects/joc/dimensions.h"

namespace omc {

struct qmf_converter;

struct qmf_converter_cfg {
    uint32_t slots_per_call = 1;               // 1..24
    uint32_t lfe_history_slots = kFrameSlots;  // at least 21
    // The input channel of each position, and of the LFE.
    std::array<uint32_t, kMaxDownmixChannels> position_channels{};
    uint32_t lfe_channel = 0;
    bool lfe_to_qmf = false;
    bool pcm_output = false;
};

// Sets `static_size` but adds to `scratch_size`. The scratch keeps nothing between calls.
void zep_omc_int_converter_query_mem(size_t& static_size, size_t& scratch_size,
                                     const qmf_converter_cfg& config);
// Returns 0, or 1 when a QMF bank does not open.
uint32_t zep_omc_int_converter_open(qmf_converter*& handle, void* static_mem, void* scratch,
                                    const qmf_converter_cfg& config);
// The next frame takes its gain at once. The filters keep their history.
void zep_omc_int_converter_reset(qmf_converter& converter);
void zep_omc_int_converter_clear_lfe_history(qmf_converter& converter);
void zep_omc_int_converter_close(qmf_converter*& handle);

// The positions of a bed of 6 or 8 channels, to out[position]. A frame's first call takes over the
// gain of `gain_word`, in a ramp of 256 samples. `turn` lets Ls and Rs lag by 90 degrees.
void zep_omc_int_converter_convert_input(qmf_converter& converter, const tqs_buffer& in,
                                         uint16_t gain_word, bool turn, uint32_t slot_offset,
                                         const QmfChannel* out);

// The LFE that belongs to it, as configured: to channel 0 of `out` with the delay of synthesised
// objects (zeros when `silence`), and to qmf_out[0].
void zep_omc_int_converter_process_lfe(qmf_converter& converter, const tqs_buffer& in, bool silence,
                                       uint32_t slot_offset, const tqs_buffer* out,
                                       const QmfChannel* qmf_out);

// A whole bed at unity gain, the LFE at its input index among the positions. Needs lfe_to_qmf.
void zep_omc_int_converter_simple_convert_input(qmf_converter& converter, const tqs_buffer& in,
                                                uint32_t slot_offset, const QmfChannel* out);

// Object k from in[k + 1] to channel k + 1 of `out`, clamped to full scale; zeros when inactive.
void zep_omc_int_converter_convert_output_pcm(qmf_converter& converter, const QmfChannel* in,
                                              const ObjectFlags& active, uint32_t slot_offset,
                                              const tqs_buffer& out);

}  // namespace omc
