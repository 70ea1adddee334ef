// The side information of one frame, as the parser hands it to the upmix.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/objects/joc/dimensions.h"

namespace omc {

inline constexpr uint32_t kParameterBands = 23;
inline constexpr uint32_t kMaxDataPoints = 2;

// The weights of one downmix channel, by parameter band. A zero pads them to whole vectors.
using BandWeights = std::array<float, kParameterBands + 1>;
// One object at one data point. Its layout does not depend on the number of downmix channels.
using UpmixMatrix = std::array<BandWeights, kMaxDownmixChannels>;
using MatrixPair = std::array<UpmixMatrix, kMaxDataPoints>;
using CoefficientStore = std::array<MatrixPair, kMaxJocObjects>;

// How an object's matrix moves through the frame: evenly towards each data point, or, when steep,
// in a jump at the data point's slot.
struct DataPoints {
    bool steep = false;
    uint32_t count = 0;
    std::array<uint32_t, kMaxDataPoints> slots{};
};

// The bed is analysed at unity gain.
inline constexpr uint32_t kUnityGainWord = 0x80;
inline constexpr uint32_t kNoDownmixYet = 8;

struct joc_frame_info {
    uint32_t downmix_config = 0;
    uint32_t downmix_channels = 0;
    uint32_t object_count = 0;
    uint32_t extension_config = 0;
    uint32_t previous_downmix_channels = kNoDownmixYet;  // of the last good frame
    uint32_t gain_word = kUnityGainWord;
    uint32_t sequence_counter = 0;
    ObjectFlags present{};
    std::array<DataPoints, kMaxJocObjects> data_points{};
    CoefficientStore* matrices = nullptr;

    // The encoder has turned the phase of the surround channels by 90 degrees.
    bool has_turned_surrounds() const { return downmix_config == 3 || downmix_config == 4; }
};

// What became of a frame's side information.
enum class FrameEvent : uint32_t {
    parsed = 0,
    cut_short = 1,
    bad_downmix_config = 2,
    too_many_objects = 3,
    bad_position = 5,  // of a data point in time, or of a sparse weight among the channels
    wrong_length = 6,
    invalid_input = 7,
    no_data = 8,
    downmix_changed = 9,  // parsed, with another channel count than before
};

constexpr bool is_good(FrameEvent event)
{
    return event == FrameEvent::parsed || event == FrameEvent::downmix_changed;
}

}  // namespace omc
