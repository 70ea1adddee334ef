/*
 * Runs the decoder in guarded memory and gathers its results for the tests. The constructor asks
 * for the block sizes, initialises the instance and ties the output buffers to `out`, which
 * process() hands to the decoder. Bytes go in through feed(); once it reports a complete slice,
 * process() decodes it, mixes it if there is a mixer, and appends to the collected results. play()
 * repeats these two steps over a stream, play_to_end() also closes the last slice, and drain()
 * goes on until the decoder has nothing left.
 */
#include "tests/decoder/api/decoder_rig.h"

#include <algorithm>

namespace test {
namespace {

omc_mem_sizes sizes_for(const omc_init_params& params)
{
    omc_mem_sizes sizes{};
    EXPECT_EQ(zepi_omc_query_init_mem(&params, &sizes), ZEPI_OMC_OK);
    return sizes;
}

// Full scale becomes 1: an int16 of -32768 gives -32768 / 32768 = -1. The stride counts samples,
// so with a stride of 2, index 3 is read at position 6.
float sample_of(const tqs_buffer& buffer, size_t channel, size_t index)
{
    const void* data = buffer.data[channel];
    const size_t at = index * buffer.stride;
    switch (buffer.data_type) {
        case TQS_DATA_INT16: return static_cast<const int16_t*>(data)[at] * 0x1p-15f;
        case TQS_DATA_INT32:
            return static_cast<float>(static_cast<const int32_t*>(data)[at] * 0x1p-31);
        default: return static_cast<const float*>(data)[at];
    }
}

}  // namespace

omc_init_params with_outputs(std::vector<int> max_channels, int associated, int process_mode)
{
    omc_init_params params{};
    params.num_outputs = static_cast<int32_t>(max_channels.size());
    params.num_main_outputs = params.num_outputs - associated;
    std::ranges::copy(max_channels, params.max_channels);
    params.process_mode = process_mode;
    if (process_mode == ZEPI_OMC_MODE_RENDERED_QMF)
        params.object_config = ZEPI_OMC_OBJECT_CONFIG_5_1_2;
    return params;
}

// Members are set up in the order of their declaration: `sizes` is queried before the guarded
// blocks that need it are made.
Decoder::Decoder(const omc_init_params& params) : init(params), sizes(sizes_for(params))
{
    EXPECT_EQ(zepi_omc_init(&init, instance(), dynamic_memory_.data()), ZEPI_OMC_OK);
    for (int output = 0; output < init.num_outputs; ++output) {
        const bool is_wide = init.max_channels[output] > 6;
        const int wide_mode =
            init.mixer != 0 ? ZEPI_OMC_OUTMODE_3_2_REAR : ZEPI_OMC_OUTMODE_AS_CODED;
        set_output(output, ZEPI_OMC_OUTCTL_OUTMODE_ID, is_wide ? wide_mode : ZEPI_OMC_OUTMODE_3_2);
        set_output(output, ZEPI_OMC_OUTCTL_OUTLFEON_ID, 1);
        const bool has_objects = init.process_mode == ZEPI_OMC_MODE_OBJECTS_PCM;
        pointers_.emplace_back(has_objects ? 16 : is_wide ? 8 : 6, output_memory_.data());
    }
    // The channel count starts at 0 and is left to the decoder to fill in; collect() relies on it.
    for (auto& table : pointers_) descriptors.push_back({0, 1, TQS_DATA_FLOAT, table.data()});
    pcm.resize(descriptors.size());
    out.outputs = init.process_mode < ZEPI_OMC_MODE_OBJECTS_QMF ? descriptors.data() : nullptr;
    out.obj_buffer = output_memory_.data();
    out.ac3_buffer = &ac3_descriptor_;
    out.mixdata = &mixdata;
    out.frame_mdat = &downmix;
    out.loudness[0] = &loudness[0];
    out.loudness[1] = &loudness[1];
}

int32_t Decoder::try_output(int output, int id, int32_t value)
{
    return zepi_omc_setoutparam(instance(), output, id, &value, sizeof value);
}

int32_t Decoder::try_process(int id, int32_t value)
{
    return zepi_omc_setprocessparam(instance(), id, &value, sizeof value);
}

void Decoder::set_format(uint32_t data_type, bool is_planar)
{
    for (tqs_buffer& descriptor : descriptors) {
        descriptor.data_type = data_type;
        descriptor.stride = is_planar ? 1 : 2;
    }
}

bool Decoder::feed(std::span<const uint8_t>& bytes, int input)
{
    int32_t complete = 0;
    while (!bytes.empty() && complete == 0) {
        int32_t consumed = 0;
        const int32_t result =
            zepi_omc_addbytes(instance(), bytes.data(), static_cast<int32_t>(bytes.size()), input,
                              &consumed, &complete);
        if (result != ZEPI_OMC_OK) input_results.push_back(result);
        // Bytes that a damaged frame carried over may complete a slice by themselves.
        EXPECT_TRUE(consumed > 0 || complete != 0) << "stalled with " << result;
        // Without progress the rest is dropped, or the loop would never end; the expectation above
        // has then already failed the test.
        bytes = bytes.subspan(consumed > 0 || complete != 0 ? consumed : bytes.size());
    }
    return complete != 0;
}

void Decoder::process()
{
    // Whatever the dynamic block held is lost before each slice, so a decoder that kept state
    // there would show it in its output.
    dynamic_memory_.fill(0xFF);
    ASSERT_EQ(zepi_omc_processtimeslice(instance(), &out), ZEPI_OMC_OK);
    // Mixing works on the output buffers, so it has to come before they are collected.
    if (init.mixer != 0) mix_results.push_back(zepi_omc_do_mixing(instance(), &out));
    slices.push_back(out);
    for (int output = 0; output < init.num_outputs; ++output) {
        if (out.outputs != nullptr && out.written[output] != 0) collect(output);
    }
    const auto* frame = ac3_memory_.data<uint8_t>();
    if (out.ac3_written != 0) ac3.insert(ac3.end(), frame, frame + out.ac3_bytes);
}

void Decoder::collect(int output)
{
    const tqs_buffer& buffer = descriptors[output];
    pcm[output].resize(buffer.channel_count);
    for (size_t channel = 0; channel < buffer.channel_count; ++channel) {
        for (size_t i = 0; i < out.blocks * kBlockLength; ++i) {
            pcm[output][channel].push_back(sample_of(buffer, channel, i));
        }
    }
}

void Decoder::play(std::span<const uint8_t> stream, size_t chunk)
{
    while (!stream.empty()) {
        // A piece can hold several slices or only part of one, so it is fed until no further slice
        // is complete.
        std::span<const uint8_t> piece = stream.first(std::min(chunk, stream.size()));
        stream = stream.subspan(piece.size());
        while (feed(piece)) process();
    }
}

void Decoder::play_to_end(std::span<const uint8_t> stream)
{
    play(stream);
    EXPECT_EQ(zepi_omc_timeslicecomplete(instance(), 0), ZEPI_OMC_OK);
    process();
}

void Decoder::drain(std::span<const uint8_t> stream)
{
    play_to_end(stream);
    while (last().blocks != 0) {
        EXPECT_EQ(zepi_omc_timeslicecomplete(instance(), 0), ZEPI_OMC_OK);
        process();
    }
    // The loop ends with a slice of no blocks, which is not kept among the results.
    slices.pop_back();
}

}  // namespace test
