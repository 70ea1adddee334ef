// One step of the client: bytes in, and a time slice out if they complete one.
#define ZEP_LOG_TAG omc::kClientLogTag
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/carver.h"
#include "decoder/client/program_info.h"
#include "decoder/client/settings.h"
#include "decoder/core/frame/format.h"
#include "platform/log_level.h"

namespace omc {
namespace {

constexpr const char* kProcess = "zepdec_process";
constexpr int kNothingWritten = 51;

// Values of ZepdecConfig::loudnessProfile.
constexpr int kNoLoudnessMetadata = -1;
constexpr int kDefaultProfile = 1;
constexpr int kLastProfile = 5;

// Names the argument that a call without input cannot use, or returns null.
const char* find_unusable_output(const ZepdecConfig* config, const ZepdecContext* context)
{
    if (config == nullptr) return "config == NULL";
    if (context == nullptr) return "context == NULL";
    const bool writes_pcm = !context->sub_params[0].has_object_buffers;
    if (writes_pcm && config->outputBuffer == nullptr) return "outputBuffer == NULL";
    return nullptr;
}

// Names the argument that the call cannot use, or returns null. A refused call changes nothing:
// input that it could not take would be offered again for ever.
const char* find_unusable_argument(const ZepdecConfig* config, const ZepdecContext* context)
{
    if (const char* missing = find_unusable_output(config, context)) return missing;
    if (config->inputBufferLength < 0) return "inputBufferLength < 0";
    // A caller may add up what several calls consumed, but the sum must stay an int32_t.
    if (config->inputBufferUsedLength < 0) return "inputBufferUsedLength < 0";
    if (config->inputBufferUsedLength > INT32_MAX - config->inputBufferLength) {
        return "inputBufferUsedLength + inputBufferLength > INT32_MAX";
    }
    if (config->inputBuffer == nullptr && config->inputBufferLength > 0) {
        return "inputBuffer == NULL";
    }
    return nullptr;
}

// Returns whether a time slice is complete.
bool feed_input(ZepdecContext& context, ZepdecConfig& config)
{
    int32_t consumed = 0;
    int32_t complete = 0;
    const int32_t result = zepi_omc_addbytes(context.instance, config.inputBuffer,
                                             config.inputBufferLength, 0, &consumed, &complete);
    ZEP_LOGV("zepi_omc_addbytes: mem=%x, avail=%d, bytesconsumed=%d, timeslice=%d, err=%d\n",
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context.instance)),
             config.inputBufferLength, consumed, complete, result);
    if (result != ZEPI_OMC_OK) ZEP_LOGI("zepi_omc_addbytes returned %d\n", result);
    config.inputBufferUsedLength += consumed;
    return complete != 0;
}

// A slice shows the stream's layout when its first frame has a header that can be trusted. The
// layout is chosen once, from the first such slice.
bool shows_layout(const ZepdecContext& context)
{
    omc_timeslice_mdat slice{};
    return zepi_omc_gettimeslice_mdat(context.instance, 0, &slice) == ZEPI_OMC_OK &&
           slice.programs[0].frames[0].minbsi_valid != 0;
}

void decode_slice(ZepdecContext& context, ZepdecConfig& config)
{
    if (config.reconfigure == 1 && shows_layout(context)) {
        config.reconfigure = 0;
        if (configDecoder(context, config) != ZEPI_OMC_OK) {
            ZEP_LOGE("%s setup channel routing failed", kProcess);
        }
    }
    if (const int32_t error = zepi_omc_processtimeslice(context.instance, &context.out)) {
        ZEP_LOGI("zepi_omc_processtimeslice returned %d\n", error);
    }
}

void publish_format(const ZepdecContext& context, ZepdecConfig& config)
{
    const omc_out_params& out = context.out;
    config.frameLengthSamplesPerChannel = static_cast<int32_t>(out.blocks) * kBlockBins;
    config.samplingRate = out.sample_rate;
    config.qmfOutput = out.obj_out_mode == ZEPI_OMC_OBJOUT_RENDERED;
    ZEP_LOGV("%s outchanmap %x jocd_out_mode %d, jocd_active_channels %d", kProcess, out.chanmap[0],
             out.obj_out_mode, out.obj_active_channels);
    omc_timeslice_mdat slice;
    if (const int32_t error = zepi_omc_gettimeslice_mdat(context.instance, 0, &slice)) {
        ZEP_LOGI("zepi_omc_gettimeslice_mdat returned %d\n", error);
    }
}

void log_output_status(int32_t status, int output)
{
    switch (status) {
        case ZEPI_OMC_OK: break;
        case ZEPI_OMC_ERR_INVALID_SLICE:
            return ZEP_LOGE("Invalid timeslice in audio program %d", output);
        case ZEPI_OMC_ERR_INCONSISTENT_PROGRAMS:
            return ZEP_LOGE("Main and associated audio programs (%d) are inconsistent", output);
        case ZEPI_OMC_ERR_MISSING_PROGRAM: return ZEP_LOGE("Audio program %d missing", output);
        default: return ZEP_LOGE("Error code %d returned in audio program %d", status, output);
    }
}

// Two channels at a time, which is the form that compilers turn into vector code.
template <size_t kChannels>
void interleave(const tqs_buffer& output, size_t length, int16_t* __restrict to)
{
    static_assert(std::endian::native == std::endian::little);
    std::array<const uint16_t*, kChannels> from;
    for (size_t position = 0; position < kChannels; ++position) {
        from[position] = static_cast<const uint16_t*>(output.data[wav2bc_chidmap[position]]);
    }
    for (size_t i = 0; i < length; ++i) {
        for (size_t position = 0; position < kChannels; position += 2) {
            const uint32_t pair = from[position][i] | uint32_t{from[position + 1][i]} << 16;
            std::memcpy(to + i * kChannels + position, &pair, sizeof pair);
        }
    }
}

// The decoder's output has eight channels, of which the caller's are the first 2, 6 or 8.
void interleave(const tqs_buffer& output, int channels, size_t length, int16_t* to)
{
    if (channels == 2) return interleave<2>(output, length, to);
    if (channels == 6) return interleave<6>(output, length, to);
    interleave<kClientChannels>(output, length, to);
}

int processomcoutput(const ZepdecContext& context, int16_t* pcm)
{
    int result = kNothingWritten;
    for (int output = 0; output < context.exec.outputs; ++output) {
        log_output_status(context.out.status[output], output);
        if (context.out.written[output] == 0) continue;
        const size_t length = size_t{context.out.blocks} * kBlockBins;
        interleave(context.outputs[output], context.exec.channels[output], length, pcm);
        pcm += length * context.exec.channels[output];
        result = 0;
    }
    return result;
}

void deliver_pcm(const ZepdecContext& context, ZepdecConfig& config)
{
    config.nrChans = context.exec.channels[0];
    if (processomcoutput(context, config.outputBuffer) != 0) {
        std::fill_n(config.outputBuffer, config.nrChans * config.frameLengthSamplesPerChannel, 0);
    }
    // The block is sized for floats; the decoder leaves the half that 16 bits do not need at zero.
    std::memset(tqs_align32(config.outputMem), 0, context.sizes.outputBuffers / 2);
}

// A bed counts as the smallest of stereo, 5.1 and 7.1 that has its channels in their places.
int32_t count_object_channels(const omc_out_params& out)
{
    if (out.obj_out_mode != ZEPI_OMC_OBJOUT_BED) return out.obj_active_channels;
    if ((out.chanmap[0] & ZEPI_OMC_CH_BEYOND_5_1) != 0) return 8;
    return (out.chanmap[0] & ~uint32_t{ZEPI_OMC_CH_LFE}) == (ZEPI_OMC_CH_L | ZEPI_OMC_CH_R) ? 2 : 6;
}

// Negative if the stream names none.
int find_profile(ZepdecContext& context)
{
    const auto is_produced = [&](int extractor) {
        return context.out.pym_status[extractor] == ZEPI_OMC_EMDF_PRODUCED;
    };
    const int extractor =
        is_produced(ZEPI_OMC_MAIN_EXTRACTOR) ? ZEPI_OMC_MAIN_EXTRACTOR : ZEPI_OMC_SECOND_EXTRACTOR;
    omc_pymora_mdat& emdf = context.emdf;
    ProgramInfoBytes payload{};
    uint32_t size = 0;
    if (!is_produced(extractor) ||
        zepi_omc_get_pymora_mdat(context.instance, extractor, &emdf) != ZEPI_OMC_OK ||
        pym_parser_get_pi_pd(payload, size, {emdf.data, emdf.size}) != 0) {
        return kPymParserFailed;
    }
    ZEP_LOGVV("zepdec_process: program info(0x2) EMDF is found");
    return pym_parser_get_dyn_rng_prof(std::span(payload).first(size));
}

int32_t select_loudness_profile(ZepdecContext& context)
{
    if (context.out.loudness_status[ZEPI_OMC_MAIN_PROGRAM] != ZEPI_OMC_LOUDNESS_PRESENT) {
        ZEP_LOGV("zepdec_process: no intelligent loudness metadata");
        return kNoLoudnessMetadata;
    }
    ZEP_LOGVV("zepdec_process: intelligent loudness metadata is found");
    const int profile = find_profile(context);
    if (profile < 0 || profile > kLastProfile) return kDefaultProfile;
    ZEP_LOGVV("zepdec_process: use custom DRC profile");
    return profile;
}

}  // namespace
}  // namespace omc

namespace omc {
namespace {

// The rest of a step once a time slice is complete. A slice that only rings out the last one has
// no metadata of its own, and keeps the stream's profile.
int32_t play_slice(ZepdecContext& context, ZepdecConfig& config, bool rings_out = false)
{
    decode_slice(context, config);
    if (context.out.blocks == 0) {
        ZEP_LOGE("%s invalid block number : %d\n", kProcess, context.out.blocks);
        return ZEPDEC_INVALID_BLOCK_COUNT;
    }
    publish_format(context, config);
    if (context.sub_params[0].has_object_buffers) {
        config.nrChans = count_object_channels(context.out);
    } else {
        deliver_pcm(context, config);
    }
    if (!rings_out) config.loudnessProfile = select_loudness_profile(context);
    config.ringsOut = rings_out ? 1 : 0;
    config.sliceBegunEarlier = context.out.begun_before_input;
    ZEP_LOGV("zepdec_process: one frame processed");
    return ZEPDEC_OK;
}

}  // namespace
}  // namespace omc

int32_t zepdec_process(ZepdecConfig* config, ZepdecContext* context)
{
    using namespace omc;
    if (const char* missing = find_unusable_argument(config, context)) {
        ZEP_LOGE("zepdec_client|  > ZE+ DECODER : zepdec_process FAILED! %s", missing);
        return ZEPDEC_MISSING_ARGUMENT;
    }
    if (!feed_input(*context, *config)) {
        ZEP_LOGV("zepdec_process: incomplete frame");
        return ZEPDEC_INCOMPLETE_FRAME;
    }
    return play_slice(*context, *config);
}

// The last slice is still collecting until the end completes it; once it has been played, each
// call repeats it as lost frames, which carry out what the decoder holds.
int32_t zepdec_end_stream(ZepdecConfig* config, ZepdecContext* context)
{
    using namespace omc;
    if (const char* missing = find_unusable_output(config, context)) {
        ZEP_LOGE("zepdec_client|  > ZE+ DECODER : zepdec_end_stream FAILED! %s", missing);
        return ZEPDEC_MISSING_ARGUMENT;
    }
    const bool rings_out = zepi_omc_ringout(context->instance, 0) == ZEPI_OMC_OK;
    if (!rings_out) {
        if (const int32_t error = zepi_omc_timeslicecomplete(context->instance, 0)) {
            ZEP_LOGI("zepi_omc_timeslicecomplete returned %d\n", error);
        }
    }
    return play_slice(*context, *config, rings_out);
}
