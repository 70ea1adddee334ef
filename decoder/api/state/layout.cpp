#include "decoder/api/state/layout.h"

#include <algorithm>
#include <cstring>

#include "decoder/api/state/text.h"
#include "zepdec/dsp/library.h"

namespace omc {
namespace {

InstanceName numbered_name(const char* stem, int number)
{
    InstanceName name{};
    zep_omc_int_omc_strcat(name.data(), stem);
    append_number(name.data(), number);
    return name;
}

struct ModuleSizes {
    uint64_t extractor = 0;
    uint64_t loudness = 0;
    size_t objects = 0;
    size_t object_output = 0;
    size_t object_scratch = 0;
};

uint32_t render_mask(const InstanceShape& shape)
{
    return shape.renders_objects ? kObjectRenderMask : 0;
}

int32_t query_modules(const InstanceShape& shape, ModuleSizes& sizes)
{
    if (shape.has_objects()) {
        size_t pcm = 0;
        size_t qmf = 0;
        if (zep_omc_int_jocd_query_mem(shape.object_mode, shape.renders_objects, render_mask(shape),
                                       sizes.objects, pcm, qmf, sizes.object_scratch) != kJocdOk) {
            return ZEPI_OMC_ERR_OBJECT_SETUP;
        }
        sizes.object_output = shape.object_mode == ZEPI_OMC_OBJECTS_AS_QMF ? qmf : pcm;
    }
    if (zep_omc_int_pymd_query_mem(sizes.extractor) != PymdResult::ok) {
        return ZEPI_OMC_ERR_EXTRACTOR_SETUP;
    }
    const bool has_size = zep_omc_int_intloud_query_mem(sizes.loudness) == IntloudResult::ok;
    return has_size ? ZEPI_OMC_OK : ZEPI_OMC_ERR_LOUDNESS_SETUP;
}

// Each step takes the memory of some modules and, unless the walk is dry, opens them in it.
class Builder {
public:
    Builder(zep::Carver& memory, const InstanceShape& shape, const ModuleSizes& sizes,
            void* scratch)
        : memory_(memory), shape_(shape), sizes_(sizes), scratch_(scratch)
    {
    }

    int32_t build()
    {
        add_frame_pools();
        add_substream(&omc_ctx::main, shape_.has_main_extractor());
        if (shape_.has_associated())
            add_substream(&omc_ctx::associated, shape_.has_associated_extractor);
        if (shape_.has_dependent_path) add_substream(&omc_ctx::dependent, true);
        add_outputs();
        if (shape_.has_dependent_path) add_dependent_back_end();
        if (shape_.has_converter) add_converter();
        add_loudness_readers();
        if (shape_.has_objects()) add_object_path();
        if (shape_.has_mixer) add_mixer();
        return result_;
    }

private:
    bool is_dry() const { return instance_ == nullptr; }

    template <class Item>
    void add_pool(omc_mem_pool<Item> FramePools::*pool)
    {
        const size_t count = shape_.frame_slots();
        auto* items = memory_.take<Item>(count);
        auto* entries = memory_.take<PoolEntry<Item>>(count);
        if (is_dry()) return;
        for (size_t i = 0; i < count; ++i) entries[i].item = &items[i];
        zep_omc_int_mem_init(instance_->pools.*pool, std::span(entries, count));
    }

    void add_frame_pools()
    {
        add_pool(&FramePools::buffers);
        add_pool(&FramePools::readers);
        if (is_dry()) return;
        for (int input = 0; input < kInputCount; ++input) {
            zep_omc_int_tsid_sysinit(input, instance_->inputs[input], instance_->pools);
        }
    }

    void add_substream(Substream omc_ctx::*which, bool has_extractor)
    {
        auto* fed = memory_.reserve<fed_ctx>(1);
        auto* extractor = has_extractor ? memory_.take<pymd_ctx>() : nullptr;
        void* framework = memory_.reserve(has_extractor ? sizes_.extractor : 0);
        if (is_dry()) return;
        Substream& stream = instance_->*which;
        stream.fed = fed;
        stream.extractor = extractor;
        zep_omc_int_FED_open(*fed, numbered_name("fed", front_ends_++).data(), scratch_);
        if (has_extractor &&
            zep_omc_int_pymd_init(*extractor, framework, decoder_latency(shape_.object_mode),
                                  scratch_) != PymdResult::ok) {
            result_ = ZEPI_OMC_ERR_EXTRACTOR_SETUP;
        }
    }

    bed_ctx* add_back_end(Substream omc_ctx::*source, const char* name, bool with_decorrelator)
    {
        auto* bed = memory_.reserve<bed_ctx>(1);
        void* buffers = memory_.reserve(zep_omc_int_BED_query_static_mem(with_decorrelator));
        if (is_dry()) return nullptr;
        zep_omc_int_BED_open(*bed, *(instance_->*source).fed, name, scratch_, buffers,
                             with_decorrelator);
        // The object decoder applies the gain, after it has rebuilt the objects.
        bed->controls.omits_drc_gain = shape_.has_objects();
        return bed;
    }

    qvlim_ctx* add_limiter(int channels)
    {
        void* block = memory_.reserve(
            zep_omc_int_qvlim_query_memory(channels, nullptr, nullptr, kLimiterDelay));
        return is_dry() ? nullptr : zep_omc_int_qvlim_init(channels, kLimiterDelay, block, nullptr);
    }

    void add_outputs()
    {
        auto* outputs = memory_.take<Output>(shape_.outputs);
        for (int index = 0; index < shape_.outputs; ++index) {
            const bool is_main = index < shape_.main_outputs;
            bed_ctx* bed =
                add_back_end(is_main ? &omc_ctx::main : &omc_ctx::associated,
                             numbered_name(is_main ? "main_bed" : "asso_bed", index).data(),
                             is_main || shape_.has_associated_decorrelator);
            qvlim_ctx* limiter =
                shape_.has_objects() ? nullptr : add_limiter(shape_.channels_of(index));
            if (is_dry()) continue;
            outputs[index].bed = bed;
            outputs[index].limiter_stage.limiter = limiter;
        }
        if (!is_dry()) instance_->outputs = {outputs, static_cast<size_t>(shape_.outputs)};
    }

    void add_dependent_back_end()
    {
        bed_ctx* bed = add_back_end(&omc_ctx::dependent, "bed_d0", true);
        if (!is_dry()) instance_->dependent_bed = bed;
    }

    void add_converter()
    {
        auto* converter = memory_.reserve<bee_ctx>(1);
        if (is_dry()) return;
        zep_omc_int_BEE_open(*converter, *instance_->main.fed, "bee", scratch_);
        instance_->converter = converter;
    }

    void add_loudness_readers()
    {
        for (const int program : {ZEPI_OMC_MAIN_PROGRAM, ZEPI_OMC_ASSOCIATED_PROGRAM}) {
            void* codec = memory_.reserve(sizes_.loudness);
            if (is_dry()) continue;
            if (zep_omc_int_intloud_open(instance_->loudness[program], codec) !=
                IntloudResult::ok) {
                result_ = ZEPI_OMC_ERR_LOUDNESS_SETUP;
            }
        }
    }

    void add_object_path()
    {
        auto* path = memory_.take<ObjectPath>();
        auto* bed_area = memory_.buffer<float>(size_t{kMaxOutputChannels} * kMaxSliceLength);
        void* block = memory_.reserve(sizes_.objects);
        if (is_dry()) return;
        path->bed_area = bed_area;
        path->renders = shape_.renders_objects;
        path->decoder.object_mode = shape_.object_mode;
        if (zep_omc_int_jocd_open(path->decoder, path->renders, render_mask(shape_), block,
                                  scratch_) != kJocdOk) {
            result_ = ZEPI_OMC_ERR_OBJECT_SETUP;
            return;
        }
        instance_->objects = path;
    }

    void add_mixer()
    {
        auto* mixer = memory_.reserve<mixer_ctx>(1);
        void* block = memory_.reserve(zep_omc_int_mixer_query_mem());
        if (is_dry()) return;
        zep_omc_int_mixer_open(*mixer, block);
        instance_->mixer = mixer;
    }

    zep::Carver& memory_;
    const InstanceShape& shape_;
    const ModuleSizes& sizes_;
    void* const scratch_;
    omc_ctx* const instance_ = memory_.take<omc_ctx>();
    int front_ends_ = 0;
    int32_t result_ = ZEPI_OMC_OK;
};

// The block is aligned, so it needs no slack.
size_t static_size(const InstanceShape& shape, const ModuleSizes& modules)
{
    const auto walk = [&](zep::Carver& dry) { Builder(dry, shape, modules, nullptr).build(); };
    return zep::carved_size(walk) - zep::kBufferSlack;
}

size_t dynamic_size(const InstanceShape& shape, const ModuleSizes& modules)
{
    return std::max({kFedDynamicBytes, kPymdDynamicBytes, modules.object_scratch,
                     shape.outputs > 0 ? kBedDynamicBytes : 0,
                     shape.has_converter ? kBeeDynamicBytes : 0});
}

size_t pcm_output_size(const InstanceShape& shape)
{
    size_t channels = 0;
    for (int output = 0; output < shape.outputs; ++output) channels += shape.channels_of(output);
    return channels * kMaxSliceLength * sizeof(float);
}

}  // namespace

int32_t zepi_omc_query_mem_core(const InstanceShape& shape, omc_mem_sizes& sizes)
{
    ModuleSizes modules;
    if (const int32_t error = query_modules(shape, modules)) return error;
    sizes = {.omcStatic = static_size(shape, modules),
             .omcDynamic = dynamic_size(shape, modules) + zep::kBufferSlack,
             .outputBuffers = shape.has_objects() ? modules.object_output : pcm_output_size(shape),
             .zeOutputBuffers = shape.has_converter ? kMaxAc3FrameWords * sizeof(uint16_t) : 0};
    return ZEPI_OMC_OK;
}

int32_t zepi_omc_open_core(const InstanceShape& shape, void* static_memory, void* dynamic_memory)
{
    TQS_dsplib_init();
    ModuleSizes modules;
    if (const int32_t error = query_modules(shape, modules)) return error;
    // A refused block is the caller's still, so it is cleared only once it is known to suit.
    if (!is_aligned(static_memory) || !is_aligned(dynamic_memory)) return ZEPI_OMC_ERR_ALIGNMENT;
    std::memset(static_memory, 0, static_size(shape, modules));

    zep::Carver memory(static_memory);
    if (const int32_t error = Builder(memory, shape, modules, dynamic_memory).build()) return error;
    omc_ctx& instance = *static_cast<omc_ctx*>(static_memory);
    instance.shape = shape;
    zep_omc_int_omc_initparams(instance.params);
    instance.params.process_mode = shape.initial_process_mode();
    if (shape.has_objects()) instance.params.pcm_protection = 0;
    return ZEPI_OMC_OK;
}

}  // namespace omc
