// The reverberator of both virtual rooms: four delay lines with an orthogonal feedback matrix,
// running in every hybrid band, one slot at a time.
#pragma once

#include "postproc/spatial/ring/ring.h"
#include "postproc/spatial/virtualizer/model/head_model.h"
#include "postproc/spatial/virtualizer/model/slot_vector.h"

namespace nuv {

inline constexpr unsigned kRoomLines = 4;
template <class T>
using PerLine = std::array<T, kRoomLines>;

using RoomRings = std::array<nuv_tvox_block_ring*, kRoomLines>;

struct RoomShape {
    PerLine<uint32_t> delays;  // slots, none longer than its ring
    // The ears hear each line this many slots and one more before it feeds back. Less than every
    // delay.
    uint32_t tap_shift;
    double decay_slots;  // in which the bass falls by 60 dB; the treble dies sooner
    double energy_gain;  // to both ears together, from unit energy spread over the four inputs
};

struct RoomFilters {
    PerLine<uint32_t> delays;
    uint32_t tap_shift;
    PerLine<SlotVector> absorption;
    PerEar<PerLine<SlotVector>> outputs;  // real
};

// Our own design.
constexpr RoomFilters design_room(const RoomShape& shape, double rate)
{
    // Delays of whole slots alone would put every echo on one grid, which rings.
    constexpr PerLine<double> kExtraSamples{-17.3, 9.1, 23.7, -5.9};
    // Two orthogonal ways to listen to the lines: what the ears share and what sets them apart.
    constexpr PerLine<double> kShared{0.5, 0.5, -0.5, -0.5};
    constexpr PerLine<double> kOpposed{0.5, -0.5, 0.5, -0.5};
    constexpr double kHalfDecayHertz = 6000;
    constexpr double kHalfCoherenceHertz = 500;

    RoomFilters room{shape.delays, shape.tap_shift, {}, {}};
    for (unsigned bin = 0; bin < kHybridBands; ++bin) {
        const double frequency = nuv_tvox_bin_centre_frequencies[bin];
        const double hertz = frequency * rate;
        const double decay_slots = shape.decay_slots / (1 + hertz / kHalfDecayHertz);
        double kept = 0;  // energy, per pass through a line
        for (unsigned line = 0; line < kRoomLines; ++line) {
            const double gain = zep::ct::db_to_gain(-60.0 * shape.delays[line] / decay_slots);
            room.absorption[line][bin] =
                (head::delay_factor(kExtraSamples[line], frequency) * gain).rounded();
            kept += gain * gain / kRoomLines;
        }

        // The weights undo the build-up of a long decay, so that the room does not colour, but
        // leave quiet a room that absorbs nearly everything.
        const double line_energy = std::max(kept / (1 - kept), 0.25) / kRoomLines;
        const double ear_energy = shape.energy_gain / kEars / line_energy;
        const double ratio = hertz / kHalfCoherenceHertz;
        const double coherence = 1 / (1 + ratio * ratio);
        const double shared = zep::ct::sqrt(ear_energy * (1 + coherence) / 2);
        const double opposed = zep::ct::sqrt(ear_energy * (1 - coherence) / 2);
        for (unsigned line = 0; line < kRoomLines; ++line) {
            const double common = shared * kShared[line];
            const double difference = opposed * kOpposed[line];
            room.outputs[0][line][bin].re = static_cast<float>(common + difference);
            room.outputs[1][line][bin].re = static_cast<float>(common - difference);
        }
    }
    return room;
}

// Feeds one slot into each line and adds what the ears hear. Works on the lowest `bins` bands, a
// multiple of 4.
void run_room(const RoomRings& rings, const RoomFilters& room, PerLine<const tqs_cplx*> inputs,
              PerEar<tqs_cplx*> ears, unsigned bins = kHybridSlotStride);

// Cuts silent rings out of `memory`; they are null from a dry carver.
RoomRings carve_room_rings(zep::Carver& memory, const PerLine<uint32_t>& lengths);
void silence_rings(const RoomRings& rings);

}  // namespace nuv
