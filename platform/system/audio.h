// Stand-in for the device's audio definitions: sample formats and the effect buffer.
#pragma once

#include <cstddef>
#include <cstdint>

enum audio_format_t : uint32_t {
    AUDIO_FORMAT_DEFAULT = 0,
    AUDIO_FORMAT_PCM_16_BIT = 1,
    AUDIO_FORMAT_PCM_8_BIT = 2,
    AUDIO_FORMAT_PCM_32_BIT = 3,
    AUDIO_FORMAT_PCM_8_24_BIT = 4,
    AUDIO_FORMAT_PCM_FLOAT = 5,
};

// Interleaved samples.
struct audio_buffer_s {
    size_t frameCount;
    void* raw;
};
