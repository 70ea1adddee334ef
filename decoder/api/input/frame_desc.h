// A received frame: its place in the stream, its format, and the pool items that hold it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/carver.h"
#include "decoder/api/input/mem_pool.h"
#include "decoder/core/frame/frame_info.h"

namespace omc {

struct FrameBuffer {
    alignas(zep::kBufferAlignment) std::array<uint16_t, kMaxFrameWords> words{};
    int fill = 0;  // in bytes

    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(words.data()); }
    fmi_frame_data data() const { return {words.data(), fill}; }
};

struct FramePools {
    omc_mem_pool<FrameBuffer> buffers;
    omc_mem_pool<fmi_frame> readers;
};

struct FramePlace {
    int input = 0;
    int strmtyp = kIndependentStream;
    int program = 0;
    int substream = 0;  // of a dependent frame
};

constexpr uint32_t zep_omc_int_frmd_encfrmid(const FramePlace& place)
{
    return static_cast<uint32_t>((place.input & 7) << 8 | (place.strmtyp & 3) << 6 |
                                 (place.program & 7) << 3 | (place.substream & 7));
}

constexpr FramePlace zep_omc_int_frmd_decfrmid(uint32_t frame_id)
{
    const auto bits = static_cast<int>(frame_id & 0x7FF);
    return {bits >> 8, bits >> 6 & 3, bits >> 3 & 7, bits & 7};
}

using FrameHeader = std::array<uint16_t, kFormatValueCount>;

// In how many of `values` two headers differ. Their frame sizes count as one more where they
// differ by more than a word, which an AC-3 frame at 44.1 kHz may add to the one before.
inline int format_differences(const FrameHeader& a, const FrameHeader& b,
                              std::span<const FormatValue> values)
{
    const int size_step = std::abs(a[kFormatFrameWords] - b[kFormatFrameWords]);
    int differences = int{size_step > 1};
    for (const FormatValue value : values) differences += int{a[value] != b[value]};
    return differences;
}

struct omc_frame_desc {
    uint32_t frame_id = 0;
    // Both null unless the descriptor holds a reference to each.
    fmi_frame* reader = nullptr;
    FrameBuffer* buffer = nullptr;
    CheckStatus state = kFrameUnchecked;  // which here means that there is no frame
    // By FormatValue. With kCrc1Failed only the stream type and substream id can be trusted.
    FrameHeader header{};
    bool coherent = true;  // with program 0's independent frame
    bool wanted = false;   // a frame registered here keeps its buffers
    bool done = false;     // a front end has decoded it
    // A lost frame at the start of a stream, which has the header of the sound frame after it.
    bool has_vouched_header = false;
};

inline bool zep_omc_int_frmd_ispresent(const omc_frame_desc& desc)
{
    return desc.state != kFrameUnchecked;
}

inline void zep_omc_int_frmd_savemdat(omc_frame_desc& desc, const omc_frame_desc& frame)
{
    desc.state = frame.state;
    desc.header = frame.header;
    desc.has_vouched_header = frame.has_vouched_header;
}

// Leaves the descriptor without a frame.
void zep_omc_int_frmd_release(omc_frame_desc& desc, FramePools& pools);

// Takes references to the buffers of `frame` in place of the descriptor's own.
void zep_omc_int_frmd_retain(omc_frame_desc& desc, const omc_frame_desc& frame, FramePools& pools);

// Two sound and wanted frames must agree in sample rate and length.
bool zep_omc_int_frmd_checkcoherence(const omc_frame_desc& reference, omc_frame_desc& desc);

// Reads a parameter of a frame that has its buffers; returns the frame reader's result.
int read_frame_parameter(const omc_frame_desc& frame, FrameParameter id,
                         std::span<uint16_t> values);

void swap_bytes(std::span<uint16_t> words);

}  // namespace omc
