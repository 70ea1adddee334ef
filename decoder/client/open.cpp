// Opens and closes the client, which makes the only allocations on the decoder's side.
#define ZEP_LOG_TAG omc::kClientLogTag
#include <cstdlib>
#include <new>
#include <utility>

#include "common/carver.h"
#include "decoder/client/banner.h"
#include "decoder/client/settings.h"
#include "platform/log_level.h"

namespace omc {
namespace {

constexpr const char* kOpen = "zepdec_open";

omc_init_params choose_mode(ZepdecContext& context, const ZepdecConfig& config)
{
    zepdec_sub_params& params = context.sub_params[0];
    omc_init_params init{};
    init.num_outputs = context.exec.outputs;
    init.num_main_outputs = context.exec.main_outputs;
    init.max_channels[0] = context.exec.channels[0];
    init.dual_input = params.dual_input;
    if (config.jocMode == 0) {
        ZEP_LOGV("%s in non-JOC mode", kOpen);
        return init;
    }
    ZEP_LOGV("%s in JOC mode", kOpen);
    constexpr int32_t kLineMode = 2;
    params.has_object_buffers = true;
    params.drc_mode = kLineMode;
    params.out_mode = ZEPI_OMC_OUTMODE_AS_CODED;
    params.force_downmix = static_cast<int32_t>(config.jocForceDownmixMode);
    init.process_mode = ZEPI_OMC_MODE_RENDERED_QMF;
    init.object_config = ZEPI_OMC_OBJECT_CONFIG_5_1_2;
    return init;
}

bool query_decoder(ZepdecContext& context, const omc_init_params& init, ZepdecConfig& config)
{
    const int32_t object_mode =
        config.jocMode != 0 ? ZEPI_OMC_OBJECTS_AS_QMF : ZEPI_OMC_OBJECTS_OFF;
    if (const int32_t error = zepi_omc_query(&context.version, object_mode)) {
        ZEP_LOGE("%s zepi_omc_query returns %d", kOpen, error);
        return false;
    }
    config.decoderLatency = context.version.latency;
    if (const int32_t error = zepi_omc_query_init_mem(&init, &context.sizes)) {
        ZEP_LOGE("%s zepi_omc_query_init_mem returns %d", kOpen, error);
        return false;
    }
    const omc_mem_sizes& sizes = context.sizes;
    ZEP_LOGV(
        "OMC Memory requirements:\n        OMC Static: %zu bytes\n        OMC Dynamic: %zu bytes\n"
        "        Output Buffers: %zu bytes\n        ZE Output Buffers: %zu bytes",
        sizes.omcStatic, sizes.omcDynamic, sizes.outputBuffers, sizes.zeOutputBuffers);
    return true;
}

bool allocate(void*& block, size_t size)
{
    block = std::calloc(1, size + zep::kBufferSlack);
    return block != nullptr;
}

bool start_decoder(ZepdecContext& context, const omc_init_params& init, const ZepdecConfig& config)
{
    void* static_block = tqs_align32(config.staticMem);
    if (zepi_omc_init(&init, static_block, tqs_align32(config.dynamicMem)) != ZEPI_OMC_OK) {
        ZEP_LOGE("%s zepi_omc_init failed\n", kOpen);
        return false;
    }
    context.instance = static_cast<omc_ctx*>(static_block);
    if (setsubparams(context) != ZEPI_OMC_OK) {
        ZEP_LOGE("%s setsubparams failed\n", kOpen);
        return false;
    }
    return true;
}

void assign_buffers(ZepdecContext& context, void* output_block)
{
    if (context.sub_params[0].has_object_buffers) {
        ZEP_LOGI("%s JOCD_MODE Buffer assignment", kOpen);
        context.out.obj_buffer = output_block;
        return;
    }
    ZEP_LOGI("%s NON-JOCD_MODE Buffer assignment", kOpen);
    context.out.outputs = context.outputs.data();
    for (int output = 0; output < context.exec.outputs; ++output) {
        // Planar, so that the decoder can pass over the channels that its layout lacks.
        context.outputs[output] = {0, 1, TQS_DATA_INT16, context.channel_pointers[output].data()};
    }
    context.channel_pointers[0][0] = output_block;
}

bool open_client(ZepdecContext& context, ZepdecConfig& config)
{
    initexecparams(context);
    for (zepdec_sub_params& params : context.sub_params) initsubparams(params);
    const omc_init_params init = choose_mode(context, config);
    if (!query_decoder(context, init, config) ||
        !allocate(config.outputMem, context.sizes.outputBuffers) ||
        !allocate(config.staticMem, context.sizes.omcStatic) ||
        !allocate(config.dynamicMem, context.sizes.omcDynamic)) {
        return false;
    }
    displaybanner(context.version);
    if (!start_decoder(context, init, config)) return false;
    assign_buffers(context, tqs_align32(config.outputMem));
    return true;
}

}  // namespace
}  // namespace omc

ZepdecContext* zepdec_open(ZepdecConfig* config)
{
    if (config == nullptr) return nullptr;
    config->outputMem = config->staticMem = config->dynamicMem = nullptr;
    if (config->jocMode != 0 && config->jocMode != 1) {
        ZEP_LOGE("%s FAILED! jocMode %u is neither 0 nor 1", omc::kOpen, config->jocMode);
        return nullptr;
    }
    auto* context = new (std::nothrow) ZepdecContext;
    if (context == nullptr) return nullptr;
    if (omc::open_client(*context, *config)) return context;
    zepdec_close(config, context);
    return nullptr;
}

void zepdec_close(ZepdecConfig* config, ZepdecContext* context)
{
    if (context == nullptr) return;
    if (context->instance != nullptr) zepi_omc_close(context->instance);
    delete context;
    if (config == nullptr) return;
    for (void** block : {&config->staticMem, &config->outputMem, &config->dynamicMem}) {
        std::free(std::exchange(*block, nullptr));
    }
}
