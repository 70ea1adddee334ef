// Sends the client's settings to the decoder, first as a whole and then as changes. setsubparams
// walks two tables that pair parameter ids with members of zepdec_sub_params and sends what the
// context holds. configDecoder then runs the steps that fit object or channel mode, and most of
// them call the decoder only if a value differs from the one in sub_params[0]. So setsubparams has
// to come first: a value that is stored but was never sent would be taken for set. initexecparams
// comes before both, as it sets the number of outputs that setsubparams loops over.
#define ZEP_LOG_TAG kClientLogTag
#include "decoder/client/settings.h"

#include <utility>

#include "decoder/core/frame/format.h"
#include "platform/log_level.h"

namespace omc {
namespace {

// A pointer to member rather than a value, so that one table serves the sub_params of every
// output.
struct Setting {
    int32_t id;
    int32_t zepdec_sub_params::*value;
};

constexpr Setting kOutputSettings[]{
    {ZEPI_OMC_OUTCTL_OUTLFEON_ID, &zepdec_sub_params::lfe_on},
    {ZEPI_OMC_OUTCTL_OUTMODE_ID, &zepdec_sub_params::out_mode},
    {ZEPI_OMC_OUTCTL_DUALMONO_ID, &zepdec_sub_params::dual_mono_mode},
    {ZEPI_OMC_OUTCTL_DRCMODE_ID, &zepdec_sub_params::drc_mode},
    {ZEPI_OMC_OUTCTL_SCALE_ID, &zepdec_sub_params::output_scale},
    {ZEPI_OMC_OUTCTL_STEREOMODE_ID, &zepdec_sub_params::stereo_mode},
    {ZEPI_OMC_OUTCTL_DRCCUT_ID, &zepdec_sub_params::cut_scale},
    {ZEPI_OMC_OUTCTL_DRCBOOST_ID, &zepdec_sub_params::boost_scale},
    {ZEPI_OMC_OUTCTL_BANDLIMIT_ID, &zepdec_sub_params::band_limit},
    {ZEPI_OMC_OUTCTL_DRCOFF_ID, &zepdec_sub_params::drc_off},
    {ZEPI_OMC_OUTCTL_DECORRMODE_ID, &zepdec_sub_params::decorr_mode},
};

// The order counts: the watch switch goes out before the two parameters that name the watched
// frame.
constexpr Setting kProcessSettings[]{
    {ZEPI_OMC_CTL_ASSOCIATED_ID, &zepdec_sub_params::assoc_select},
    {ZEPI_OMC_CTL_CONCEAL_ID, &zepdec_sub_params::conceal},
    {ZEPI_OMC_CTL_CONCEALLIMIT_ID, &zepdec_sub_params::concealment_limit},
    {ZEPI_OMC_CTL_ERRORFRAME_ID, &zepdec_sub_params::error_frame},
    {ZEPI_OMC_CTL_PCMPROTECTION_ID, &zepdec_sub_params::pcm_protection},
    {ZEPI_OMC_CTL_WATCH_ID, &zepdec_sub_params::watch},
    {ZEPI_OMC_CTL_WATCHSUBSTREAM_ID, &zepdec_sub_params::watch_substream},
    {ZEPI_OMC_CTL_WATCHSTRMTYP_ID, &zepdec_sub_params::watch_strmtyp},
    {ZEPI_OMC_CTL_FORCEDOWNMIX_ID, &zepdec_sub_params::force_downmix},
};

int32_t set_output(ZepdecContext& context, int output, int32_t id, int32_t value)
{
    return zepi_omc_setoutparam(context.instance, output, id, &value, sizeof value);
}

int32_t set_process(ZepdecContext& context, int32_t id, int32_t value)
{
    return zepi_omc_setprocessparam(context.instance, id, &value, sizeof value);
}

// Sets a parameter of output 0 unless it has that value already.
int32_t update_output(ZepdecContext& context, int32_t id, int32_t& stored, int32_t value)
{
    // exchange stores the new value and returns the old one for the comparison. With 2 stored, a 7
    // is sent and kept; a second 7 returns ZEPI_OMC_OK without a call.
    return std::exchange(stored, value) != value ? set_output(context, 0, id, value) : ZEPI_OMC_OK;
}

void log_frame(const char* name, const omc_frame_mdat& frame)
{
    ZEP_LOGD("%s: frm_present=%d\n", name, frame.frm_present);
    ZEP_LOGD("%s: frm_id=%d\n", name, frame.frm_id);
    ZEP_LOGD("%s: minbsi_valid=%d\n", name, frame.minbsi_valid);
    ZEP_LOGD("%s: acmod=%d\n", name, frame.acmod);
    ZEP_LOGD("%s: lfeon=%d\n", name, frame.lfeon);
    ZEP_LOGD("%s: chanmap=%d\n", name, frame.chanmap);
}

void log_slice(const omc_timeslice_mdat& slice)
{
    const omc_program_mdat& program = slice.programs[0];
    ZEP_LOGD("pgm_count=%d\n", slice.num_programs);
    ZEP_LOGD("dep_substream_count = %d", program.num_dependent);
    ZEP_LOGD("aggregate channel_map = %d", program.chanmap);
    log_frame("I0", program.frames[0]);
    log_frame("D0", program.frames[1]);
}

struct OutputLayout {
    int32_t mode;
    int32_t lfe_on;
    int channels;
};

// Picks one of three fixed layouts from the program and the caller's channel limit. Only limits of
// 6 and 8 allow more than stereo; a limit of 7, for example, gives stereo.
OutputLayout choose_layout(const omc_program_mdat& program, int max_channels)
{
    constexpr OutputLayout kStereo{ZEPI_OMC_OUTMODE_2_0, 0, 2};
    constexpr OutputLayout k5_1{ZEPI_OMC_OUTMODE_3_2, 1, 6};
    constexpr OutputLayout k7_1{ZEPI_OMC_OUTMODE_3_2_REAR, 1, 8};
    // With dependent substreams the channel map of the whole program decides, not the acmod of its
    // first frame: rear surrounds or a centre surround give 7.1, anything else 5.1. With a limit
    // of 6 this branch is passed over, and the first frame decides below.
    if (max_channels == k7_1.channels && program.num_dependent > 0) {
        return (program.chanmap & (ZEPI_OMC_CH_LRS_RRS | ZEPI_OMC_CH_CS)) != 0 ? k7_1 : k5_1;
    }
    const omc_frame_mdat& frame = program.frames[0];
    // Mono and dual mono have an acmod below 2/0, so they play as stereo too.
    const bool is_multichannel = frame.frm_present != 0 && frame.acmod > kAcmod2_0;
    const bool has_room = max_channels == k5_1.channels || max_channels == k7_1.channels;
    return is_multichannel && has_room ? k5_1 : kStereo;
}

int32_t configOutChannel(ZepdecContext& context, const ZepdecConfig& config)
{
    // Zeroed, so that a slice which is not filled in has no frame present and no dependent
    // substreams, which makes the layout stereo.
    omc_timeslice_mdat slice{};
    const int32_t read_result = zepi_omc_gettimeslice_mdat(context.instance, 0, &slice);
    log_slice(slice);
    const OutputLayout layout = choose_layout(slice.programs[0], config.maxOutputChans);
    // Stored ahead of the early return, so the channel count follows the layout even when there is
    // nothing to send.
    context.exec.channels[0] = layout.channels;

    zepdec_sub_params& params = context.sub_params[0];
    if (layout.mode == params.out_mode && layout.lfe_on == params.lfe_on) return read_result;
    // The mode goes first, and if it is refused the LFE setting is not tried. Each call compares
    // for itself: from 5.1 to 7.1 only the mode is sent, as lfe_on stays 1.
    if (const int32_t error =
            update_output(context, ZEPI_OMC_OUTCTL_OUTMODE_ID, params.out_mode, layout.mode)) {
        ZEP_LOGE("%s acmod %d ZEPI_OMC_OUTCTL_OUTMODE_ID FAILED with err %d", __func__, layout.mode,
                 error);
        return error;
    }
    const int32_t result =
        update_output(context, ZEPI_OMC_OUTCTL_OUTLFEON_ID, params.lfe_on, layout.lfe_on);
    if (result != ZEPI_OMC_OK) {
        ZEP_LOGE("%s lfeOn %d ZEPI_OMC_OUTCTL_OUTLFEON_ID FAILED with err %d", __func__,
                 layout.lfe_on, result);
    }
    return result;
}

int32_t configStereoMode(ZepdecContext& context, const ZepdecConfig& config)
{
    return update_output(context, ZEPI_OMC_OUTCTL_STEREOMODE_ID, context.sub_params[0].stereo_mode,
                         config.stereoMode);
}

int32_t configDRCMode(ZepdecContext& context, const ZepdecConfig& config)
{
    return update_output(context, ZEPI_OMC_OUTCTL_DRCMODE_ID, context.sub_params[0].drc_mode,
                         config.drcMode);
}

// Unlike its neighbours this compares nothing: 0 is stored and sent on every run, whatever the
// config says.
int32_t configDecorrMode(ZepdecContext& context, const ZepdecConfig&)
{
    context.sub_params[0].decorr_mode = 0;
    return set_output(context, 0, ZEPI_OMC_OUTCTL_DECORRMODE_ID, 0);
}

int32_t configJocForceDownmixMode(ZepdecContext& context, const ZepdecConfig& config)
{
    const auto mode = static_cast<int32_t>(config.jocForceDownmixMode);
    // The same store and compare as in update_output, but this is a process parameter, which
    // belongs to no output.
    if (std::exchange(context.sub_params[0].force_downmix, mode) == mode) return ZEPI_OMC_OK;
    ZEP_LOGI("%s setting joc_force_downmix %d", __func__, mode);
    return set_process(context, ZEPI_OMC_CTL_FORCEDOWNMIX_ID, mode);
}

struct ConfigStep {
    const char* name;
    int32_t (*run)(ZepdecContext&, const ZepdecConfig&);
    bool in_object_mode;
    bool in_channel_mode;
};

// Steps run in this order. Object mode takes only the first and the last, so there the layout,
// stereo and DRC modes stay as setsubparams sent them.
constexpr ConfigStep kConfigSteps[]{
    {"configJocForceDownmixMode", configJocForceDownmixMode, true, false},
    {"configOutChannel", configOutChannel, false, true},
    {"configStereoMode", configStereoMode, false, true},
    {"configDRCMode", configDRCMode, false, true},
    {"configDecorrMode", configDecorrMode, true, true},
};

}  // namespace

void initexecparams(ZepdecContext& context)
{
    context.exec.outputs = context.exec.main_outputs = 1;
    // Fills the entries of all outputs; configOutChannel later replaces only entry 0.
    context.exec.channels.fill(kClientChannels);
}

// Sends without comparing, because the stored values are not yet known to the decoder. The first
// refusal ends it, and what was sent before that stays set.
int32_t setsubparams(ZepdecContext& context)
{
    for (int output = 0; output < context.exec.outputs; ++output) {
        for (const auto& [id, value] : kOutputSettings) {
            const int32_t result =
                set_output(context, output, id, context.sub_params[output].*value);
            if (result != ZEPI_OMC_OK) return result;
        }
    }
    const zepdec_sub_params& params = context.sub_params[0];
    for (const auto& [id, value] : kProcessSettings) {
        const bool names_watched_frame =
            id == ZEPI_OMC_CTL_WATCHSUBSTREAM_ID || id == ZEPI_OMC_CTL_WATCHSTRMTYP_ID;
        // With watching off there is no frame to name, so these two are left out.
        if (names_watched_frame && params.watch == 0) continue;
        // Any result but 0 counts as an error, which relies on ZEPI_OMC_OK being 0.
        if (const int32_t error = set_process(context, id, params.*value)) return error;
    }
    return ZEPI_OMC_OK;
}

int32_t configDecoder(ZepdecContext& context, const ZepdecConfig& config)
{
    ZEP_LOGD("zepdec_client|int configDecoder()");
    const bool is_object_mode = context.sub_params[0].has_object_buffers;
    for (const ConfigStep& step : kConfigSteps) {
        if (!(is_object_mode ? step.in_object_mode : step.in_channel_mode)) continue;
        // A failed step keeps the later ones from running, but does not undo the earlier ones.
        if (const int32_t error = step.run(context, config)) {
            ZEP_LOGE("%s %s failed with err %d", __func__, step.name, error);
            return error;
        }
    }
    return ZEPI_OMC_OK;
}

}  // namespace omc
