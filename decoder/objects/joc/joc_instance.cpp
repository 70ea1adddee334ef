// The JOC decoder's life cycle and parameters.
#include <algorithm>

#include "common/carver.h"
#include "decoder/objects/joc/joc_context.h"
#include "decoder/objects/joc/qmf_channel.h"

namespace omc {
namespace {

constexpr uint32_t kMaxConcealmentLimit = 10;

// The channel ids of the seven positions.
constexpr std::array<uint32_t, kMaxDownmixChannels> kPositionIds{0, 1, 2, 4, 5, 6, 7};

// A `part` of 0 is turned down before the modulo could divide by it. A `whole` of 0 passes, so
// is_supported sets a lower limit for the frame.
bool divides(uint32_t part, uint32_t whole)
{
    return part != 0 && whole % part == 0;
}

bool is_supported(const jocdec_config& config)
{
    const uint32_t frame = config.slots_per_frame;
    // A call length that divides the frame makes the slot position end exactly on slots_per_frame.
    // In a frame of 16 slots, 4 per call is accepted, 3 fails on the frame and 16 fails on
    // kFrameSlots. The upper limit keeps the frame within the 24 slots that lay_out reserves per
    // stored channel.
    return divides(config.slots_per_call, kFrameSlots) && divides(config.slots_per_call, frame) &&
           frame >= kMaxDataPoints && frame <= kFrameSlots &&
           config.sample_rate == kJocSampleRate && (config.qmf_output || config.pcm_output);
}

// An id that the map lacks gets the index 8, which no bed has.
qmf_converter_cfg converter_config(const jocdec_config& config)
{
    // Inverts the map, from what a channel carries to its index; the first match counts. A map
    // that starts 2, 0, 1 has C at input 0, L at 1 and R at 2, so position_channels starts 1, 2,
    // 0.
    const auto channel_of = [&](uint32_t id) {
        return static_cast<uint32_t>(std::ranges::find(config.channel_map, id) -
                                     config.channel_map.begin());
    };
    qmf_converter_cfg setup{.slots_per_call = config.slots_per_call,
                            .lfe_channel = channel_of(kBedLfeChannel),
                            .lfe_to_qmf = config.qmf_output,
                            .pcm_output = config.pcm_output};
    std::ranges::transform(kPositionIds, setup.position_channels.begin(), channel_of);
    return setup;
}

struct Layout {
    zep::Carver memory;
    zep::Carver scratch;
    jocdec_ctx* decoder = nullptr;
    uint32_t result = kJocOk;
};

// Runs once to measure and once to build, so the sizes from zep_omc_int_jocdec_query_mem fit what
// zep_omc_int_jocdec_open takes. Whatever is carved must come before the check of live(), in the
// same order and amount for both runs.
void lay_out(Layout& layout, const jocdec_config& config)
{
    zep::Carver& memory = layout.memory;
    zep::Carver& scratch = layout.scratch;
    jocdec_ctx dry;
    layout.decoder = memory.take<jocdec_ctx>();
    // A measuring run has no memory for the context, so the settings go to a local one that is
    // dropped afterwards.
    jocdec_ctx& decoder = memory.live() ? *layout.decoder : dry;
    decoder.setup = converter_config(config);
    decoder.slots_per_frame = config.slots_per_frame;

    for (QmfChannel& position : decoder.stored_positions) {
        position = lay_out_qmf_channel(memory, scratch, kFrameSlots);
    }
    decoder.stored_lfe = lay_out_qmf_channel(memory, scratch, kFrameSlots);
    // Objects are used up within a call, unlike the bed, which is kept for the whole frame.
    if (!config.qmf_output) {
        for (QmfChannel& object : decoder.own_objects) {
            object = lay_out_qmf_channel(memory, scratch, config.slots_per_call);
        }
    }

    size_t static_size = 0;
    size_t scratch_size = 0;
    zep_omc_int_parser_query_mem(static_size, scratch_size);
    void* parser_memory = memory.reserve(static_size);
    void* parser_scratch = scratch.reserve(scratch_size);

    const ProcessorConfig upmix{kMaxJocObjects, config.slots_per_frame};
    zep_omc_int_processor_query_mem(static_size, scratch_size, upmix);
    void* processor_memory = memory.reserve(static_size);

    // The converter's query adds to scratch_size, so what the queries above left there must not be
    // counted again.
    scratch_size = 0;
    zep_omc_int_converter_query_mem(static_size, scratch_size, decoder.setup);
    void* converter_memory = memory.reserve(static_size);
    void* converter_scratch = scratch.reserve(scratch_size);
    if (!memory.live()) return;

    zep_omc_int_parser_open(decoder.parser, parser_memory, parser_scratch);
    // The matrices belong to the parser and are reached through this pointer, so the parser must
    // be open first.
    decoder.info.matrices = &coefficient_store(*decoder.parser);
    zep_omc_int_processor_open(decoder.processor, processor_memory, upmix);
    layout.result = zep_omc_int_converter_open(decoder.converter, converter_memory,
                                               converter_scratch, decoder.setup);
}

template <class Field>
uint32_t set_up_to(uint32_t most, Field& field, const uint32_t* value, int32_t size)
{
    // The size is checked before the value is read, and a refused value leaves the field as it
    // was.
    if (size != sizeof *value || *value > most) return kJocRefused;
    field = static_cast<Field>(*value);
    return kJocOk;
}

template <class Values>
uint32_t get_all(const Values& values, uint32_t* to, int32_t size)
{
    // The size must match exactly: 60 bytes for the 15 present flags, 4 for a single value.
    if (static_cast<size_t>(size) != values.size() * sizeof *to) return kJocRefused;
    std::ranges::transform(values, to, [](auto value) { return static_cast<uint32_t>(value); });
    return kJocOk;
}

}  // namespace

const std::array<uint32_t, 3>& zep_omc_int_jocdec_get_version()
{
    static constexpr std::array<uint32_t, 3> kVersion{1, 0, 1};
    return kVersion;
}

uint32_t zep_omc_int_jocdec_get_info(uint32_t index, uint32_t& value)
{
    static constexpr std::array<uint32_t, 4> kCapabilities{kMaxJocObjects, kMaxBedChannels,
                                                           kMaxObjectChannels, 61973};
    const bool known = index < kCapabilities.size();
    value = known ? kCapabilities[index] : 0;
    return known ? kJocOk : kJocUnsupported;
}

uint32_t zep_omc_int_jocdec_get_default_config(jocdec_config& config)
{
    config = {};
    return kJocOk;
}

uint32_t zep_omc_int_jocdec_query_mem(JocMemorySizes& sizes, const jocdec_config& config)
{
    if (!divides(config.slots_per_call, kFrameSlots)) return kJocUnsupported;
    // Set before the remaining checks, so a caller whose configuration fails those still learns
    // the size of one call's objects. With 1 slot per call that is 64 x 16 = 1024 complex values.
    sizes = {.objects_per_call =
                 sizeof(tqs_cplx) * kQmfBands * config.slots_per_call * kMaxObjectChannels};
    if (!is_supported(config)) return kJocUnsupported;
    Layout dry;
    lay_out(dry, config);
    sizes.static_size = dry.memory.size();
    sizes.scratch_size = dry.scratch.size();
    return kJocOk;
}

uint32_t zep_omc_int_jocdec_open(jocdec_ctx*& handle, void* static_mem, void* scratch,
                                 const jocdec_config& config)
{
    if (!is_supported(config)) return kJocUnsupported;
    Layout layout{zep::Carver(static_mem), zep::Carver(scratch)};
    lay_out(layout, config);
    // After a failure `handle` keeps its old value.
    if (layout.result == kJocOk) handle = layout.decoder;
    return layout.result;
}

uint32_t zep_omc_int_jocdec_reset(jocdec_ctx& decoder)
{
    // `info` is left alone, and with it the pointer to the parser's matrices that was set on
    // opening. The concealment limit and the slot position stay too; the next feed sets the latter
    // to 0.
    decoder.invalid_input = decoder.no_data = false;
    decoder.sequence = {};
    decoder.present = decoder.previous_present = {};
    zep_omc_int_parser_reset(*decoder.parser);
    zep_omc_int_processor_reset(*decoder.processor);
    zep_omc_int_converter_reset(*decoder.converter);
    return kJocOk;
}

uint32_t zep_omc_int_jocdec_close(jocdec_ctx*& handle)
{
    zep_omc_int_converter_close(handle->converter);
    return kJocOk;
}

uint32_t zep_omc_int_jocdec_set_param(jocdec_ctx& decoder, uint32_t id, const uint32_t* value,
                                      int32_t size)
{
    switch (id) {
        case kJocParamPresentFlags: return kJocUnsupported;
        // This flag and the next are read when a frame is fed and last until they are cleared or
        // the decoder is reset.
        case kJocParamInvalidInput: return set_up_to(1, decoder.invalid_input, value, size);
        case kJocParamNoData: return set_up_to(1, decoder.no_data, value, size);
        case kJocParamSequenceState:
            decoder.sequence.state = static_cast<SequenceState>(*value);
            return kJocOk;
        case kJocParamConcealmentLimit:
            return set_up_to(kMaxConcealmentLimit, decoder.concealment_limit, value, size);
        default: return kJocOk;
    }
}

uint32_t zep_omc_int_jocdec_get_param(const jocdec_ctx& decoder, uint32_t id, uint32_t* value,
                                      int32_t size)
{
    // A one-element array lets single values share the size check and conversion of get_all.
    const auto get = [&](auto field) { return get_all(std::array{field}, value, size); };
    switch (id) {
        case kJocParamPresentFlags: return get_all(decoder.present, value, size);
        case kJocParamInvalidInput: return get(decoder.invalid_input);
        case kJocParamNoData: return get(decoder.no_data);
        case kJocParamSequenceState: return get(decoder.sequence.state);
        case kJocParamConcealmentLimit: return get(decoder.concealment_limit);
        default: return kJocOk;
    }
}

}  // namespace omc
