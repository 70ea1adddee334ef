// The QMF-domain data of the object path: a channel is an array of pointers to slots of 64 bands.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/carver.h"
#include "decoder/objects/joc/dimensions.h"

namespace omc {

// The pointers last while the samples may lie in scratch; one Carver may serve for both.
inline tqs_cplx** lay_out_qmf_channel(zep::Carver& pointers, zep::Carver& samples,
                                      uint32_t slot_count)
{
    auto** slots = pointers.take<tqs_cplx*>(slot_count);
    for (uint32_t slot = 0; slot < slot_count; ++slot) {
        auto* bands = samples.reserve<tqs_cplx>(kQmfBands);
        if (pointers.live()) slots[slot] = bands;
    }
    return slots;
}

inline void silence_slots(QmfChannel channel, uint32_t slot_count)
{
    for (uint32_t slot = 0; slot < slot_count; ++slot) {
        std::fill_n(channel[slot], kQmfBands, tqs_cplx{});
    }
}

inline void copy_slots(QmfChannel from, uint32_t slot_count, QmfChannel to)
{
    for (uint32_t slot = 0; slot < slot_count; ++slot) std::copy_n(from[slot], kQmfBands, to[slot]);
}

using QmfChannels = std::array<QmfChannel, kMaxObjectChannels>;

// The first `count` channels from slot `first` on.
inline QmfChannels from_slot(const QmfChannel* channels, uint32_t count, uint32_t first)
{
    QmfChannels advanced{};
    for (uint32_t channel = 0; channel < count; ++channel) {
        advanced[channel] = channels[channel] + first;
    }
    return advanced;
}

}  // namespace omc
