// A decoder-converter in blocks of exactly the queried sizes, which collects what it puts out.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "tests/support/guarded_memory.h"
#include "tests/support/stream/tone_streams.h"
#include "zepdec/decoder.h"

namespace test {

// Main outputs first; the last `associated` ones are for the associated program.
omc_init_params with_outputs(std::vector<int> max_channels, int associated = 0,
                             int process_mode = ZEPI_OMC_MODE_DECODE);

class Decoder {
public:
    // Every output starts in the mode that has all its channels, with the LFE.
    explicit Decoder(const omc_init_params& params);

    int32_t try_output(int output, int id, int32_t value);
    int32_t try_process(int id, int32_t value);
    void set_output(int output, int id, int32_t value)
    {
        EXPECT_EQ(try_output(output, id, value), 0);
    }
    void set_process(int id, int32_t value) { EXPECT_EQ(try_process(id, value), 0); }
    void set_format(uint32_t data_type, bool is_planar);

    // Takes bytes off the front until a slice is complete, and returns whether one is.
    bool feed(std::span<const uint8_t>& bytes, int input = 0);
    // Decodes and, with a mixer, mixes the slice, and collects the outputs.
    void process();
    void play(std::span<const uint8_t> stream, size_t chunk = SIZE_MAX);
    // Also the last slice.
    void play_to_end(std::span<const uint8_t> stream);
    // Also every slice that the decoder still holds at the end, until it has none.
    void drain(std::span<const uint8_t> stream);

    omc_ctx* instance() const { return static_memory_.data<omc_ctx>(); }
    const omc_out_params& last() const { return slices.back(); }

    const omc_init_params init;
    const omc_mem_sizes sizes;
    omc_out_params out{};
    std::vector<tqs_buffer> descriptors;
    omc_mixdata mixdata{};
    omc_downmix_mdat downmix{};
    omc_loudness_mdat loudness[2]{};

    std::vector<int32_t> input_results;  // other than OK
    std::vector<int32_t> mix_results;
    std::vector<omc_out_params> slices;
    std::vector<Channels> pcm;  // by output; full scale is 1
    Bytes ac3;

private:
    void collect(int output);

    GuardedMemory static_memory_{sizes.omcStatic};
    GuardedMemory dynamic_memory_{sizes.omcDynamic - 31};
    GuardedMemory output_memory_{sizes.outputBuffers};
    GuardedMemory ac3_memory_{sizes.zeOutputBuffers};
    std::vector<std::vector<void*>> pointers_;
    void* ac3_pointer_ = ac3_memory_.data();
    tqs_buffer ac3_descriptor_{1, 1, 0, &ac3_pointer_};
};

}  // namespace test
