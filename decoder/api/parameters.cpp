// The entry points that set and read parameters.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "decoder/api/output/channel_map.h"
#include "decoder/api/state/instance.h"

namespace omc {
namespace {

// One row of a parameter table: the member of Record that stores the value, and the inclusive
// range it may have. A row that names only the member is a switch that takes 0 or 1. An empty row
// keeps the rows after it at the index that equals their id.
template <class Record>
struct Parameter {
    int Record::*value = nullptr;  // null: it cannot be set
    int lowest = 0;
    int highest = 1;

    bool admits(int candidate) const { return candidate >= lowest && candidate <= highest; }
};

constexpr int kPercent = 100;

// By zepi_omc_outparam_id.
constexpr std::array<Parameter<OutputParams>, 11> kOutputParameters{{
    {&OutputParams::out_mode, ZEPI_OMC_OUTMODE_AS_CODED, ZEPI_OMC_OUTMODE_3_2_TOP},
    {&OutputParams::lfe_on},
    {&OutputParams::drc_mode, 0, kDrcLastMode},
    {&OutputParams::stereo_mode, 0, kStereoRequestLoRo},
    {&OutputParams::dual_mono_mode, 0, kDualMonoMixed},
    {&OutputParams::cut_scale, 0, kPercent},
    {&OutputParams::boost_scale, 0, kPercent},
    {&OutputParams::output_scale, 0, kPercent},
    {&OutputParams::band_limit},
    {&OutputParams::drc_off},
    {&OutputParams::decorr, 0, kDecorrelateUnlessBed},
}};

// By zepi_omc_processparam_id.
constexpr std::array<Parameter<omc_params>, 15> kProcessParameters{{
    {&omc_params::process_mode, 0, ZEPI_OMC_MODE_RENDERED_QMF},
    {},
    {&omc_params::conceal},
    {&omc_params::concealment_limit, INT_MIN, INT_MAX},
    {&omc_params::error_frame},
    {},
    {&omc_params::assoc_select, kNoProgram, 3},
    {&omc_params::dual_input},
    {&omc_params::pcm_protection},
    {&omc_params::watch},
    {&omc_params::watch_substream, 0, 3},
    {&omc_params::watch_strmtyp},
    {&omc_params::mix_balance, -kMaxMixBalance, kMaxMixBalance},
    {&omc_params::mix_associated},
    {&omc_params::force_downmix},
}};

// The id is used directly as an index, so this must hold before a row is read. In a table of 11
// rows, ids 0 to 10 pass, while -1 and 11 do not.
template <class Table>
bool has_id(const Table& table, int id)
{
    return id >= 0 && id < std::ssize(table);
}

bool has_output(const omc_ctx* instance, int output)
{
    return instance != nullptr && output >= 0 && output < instance->shape.outputs;
}

// Copies the bytes because the caller's pointer need not be aligned for an integer. The callers
// have already checked for null and for the size of an int32_t.
int read_value(const void* value)
{
    int32_t word = 0;
    std::memcpy(&word, value, sizeof word);
    return word;
}

// An empty word becomes an error, and then neither value nor size is written. Otherwise value must
// have room for four bytes; what size held before is not looked at.
int32_t deliver(std::optional<int32_t> word, void* value, int32_t* size)
{
    if (!word) return ZEPI_OMC_ERR_UNSUPPORTED;
    std::memcpy(value, &*word, sizeof *word);
    *size = sizeof *word;
    return ZEPI_OMC_OK;
}

int32_t check_output_mode(const InstanceShape& shape, int output, int mode)
{
    constexpr std::array kExtendedModes{ZEPI_OMC_OUTMODE_2_2_WIDE, ZEPI_OMC_OUTMODE_2_2_HEIGHT,
                                        ZEPI_OMC_OUTMODE_2_2_REAR, ZEPI_OMC_OUTMODE_3_2_INNER,
                                        ZEPI_OMC_OUTMODE_3_2_WIDE, ZEPI_OMC_OUTMODE_3_2_HEIGHT,
                                        ZEPI_OMC_OUTMODE_3_2_REAR, ZEPI_OMC_OUTMODE_3_2_TOP};
    const bool is_extended = mode > ZEPI_OMC_OUTMODE_3_2;
    // The range in the table admits every number up to ZEPI_OMC_OUTMODE_3_2_TOP, so one above
    // ZEPI_OMC_OUTMODE_3_2 must also be in this list.
    if (is_extended && std::ranges::count(kExtendedModes, mode) == 0) return ZEPI_OMC_ERR_ARGUMENT;
    if (uses_dependent_substream(mode) && shape.channels_of(output) < kMaxOutputChannels) {
        return is_extended ? ZEPI_OMC_ERR_UNSUPPORTED : ZEPI_OMC_ERR_ARGUMENT;
    }
    // With a mixer, ZEPI_OMC_OUTMODE_3_2_REAR is the only extended mode allowed, and the others
    // must be ZEPI_OMC_OUTMODE_1_0 or higher.
    const bool can_mix =
        is_extended ? mode == ZEPI_OMC_OUTMODE_3_2_REAR : mode >= ZEPI_OMC_OUTMODE_1_0;
    return shape.has_mixer && !can_mix ? ZEPI_OMC_ERR_MIXER_OUTPUT_MODE : ZEPI_OMC_OK;
}

// What a value in range also depends on. It may be replaced by one that the instance can serve.
int32_t fit_output_value(const omc_ctx& instance, int output, int id, int& value)
{
    switch (id) {
        case ZEPI_OMC_OUTCTL_OUTMODE_ID: return check_output_mode(instance.shape, output, value);
        case ZEPI_OMC_OUTCTL_DRCMODE_ID:
            if (instance.shape.has_objects() && value > kDrcHeavy) return ZEPI_OMC_ERR_ARGUMENT;
            break;
        case ZEPI_OMC_OUTCTL_DECORRMODE_ID:
            // This looks at the process parameters as they are stored now, so the order in which a
            // caller sets the two matters. The test precedes the fallback below, so the value is
            // refused here even if there is no decorrelator.
            if (value == kDecorrelateUnlessBed && !instance.params.decodes_channels()) {
                return ZEPI_OMC_ERR_ARGUMENT;
            }
            // Without a decorrelator the call still succeeds, but 0 is stored and read back.
            if (instance.outputs[output].bed->decorrelator == nullptr) value = 0;
            break;
    }
    return ZEPI_OMC_OK;
}

// With objects, a request for PCM protection succeeds but is stored as 0, whereas a request to mix
// in the associated program fails unless it is 0.
int32_t fit_process_value(const InstanceShape& shape, int id, int& value)
{
    switch (id) {
        case ZEPI_OMC_CTL_PROCESSMODE_ID: return shape.check_process_mode(value);
        case ZEPI_OMC_CTL_DUALINPUT_ID: return shape.check_dual_input(value);
        case ZEPI_OMC_CTL_PCMPROTECTION_ID:
            if (shape.has_objects()) value = 0;
            break;
        case ZEPI_OMC_CTL_MIXASSOCIATED_ID:
            if (shape.has_objects() && value != 0) return ZEPI_OMC_ERR_UNSUPPORTED;
            break;
    }
    return ZEPI_OMC_OK;
}

// Apart from the decorrelation mode, the values come from the output and its back end, not from
// the stored parameters. The setter writes only the stored ones, so a read straight after it can
// still give the earlier value.
std::optional<int32_t> output_value(const omc_ctx& instance, int index, int id)
{
    const Output& output = instance.outputs[index];
    const bed_ctrl& controls = output.bed->controls;
    switch (id) {
        case ZEPI_OMC_OUTCTL_OUTMODE_ID: return output.mode;
        case ZEPI_OMC_OUTCTL_OUTLFEON_ID: return output.lfe_on;
        case ZEPI_OMC_OUTCTL_DRCMODE_ID: return controls.drc.mode;
        case ZEPI_OMC_OUTCTL_STEREOMODE_ID: return controls.output.stereo_request;
        case ZEPI_OMC_OUTCTL_DUALMONO_ID: return controls.output.dual_mono_mode;
        case ZEPI_OMC_OUTCTL_DRCCUT_ID: return controls.drc.cut_scale;
        case ZEPI_OMC_OUTCTL_DRCBOOST_ID: return controls.drc.boost_scale;
        case ZEPI_OMC_OUTCTL_SCALE_ID: return controls.drc.output_scale;
        case ZEPI_OMC_OUTCTL_BANDLIMIT_ID: return controls.limits_band;
        case ZEPI_OMC_OUTCTL_DRCOFF_ID: return controls.drc.is_off;
        case ZEPI_OMC_OUTCTL_DECORRMODE_ID: return instance.params.outputs[index].decorr;
        default: return std::nullopt;
    }
}

// The first output answers for all of them, so an instance without outputs has no value. Pass only
// the three ids that process_value sends here, because any id other than the first two yields
// boost_code.
std::optional<int32_t> back_end_value(const omc_ctx& instance, int id)
{
    if (instance.outputs.empty()) return std::nullopt;
    const bed_ctrl& controls = instance.outputs.front().bed->controls;
    if (id == ZEPI_OMC_CTL_CONCEAL_ID) return controls.conceals;
    return id == ZEPI_OMC_CTL_CONCEALLIMIT_ID ? controls.concealment_limit : controls.boost_code;
}

std::optional<int32_t> process_value(const omc_ctx& instance, int id)
{
    switch (id) {
        case ZEPI_OMC_CTL_CONCEAL_ID:
        case ZEPI_OMC_CTL_CONCEALLIMIT_ID:
        case ZEPI_OMC_CTL_DRCMODEBOOST_ID: return back_end_value(instance, id);
        case ZEPI_OMC_CTL_ERRORFRAME_ID:
            // Without a converter this parameter can be set but not read.
            if (instance.converter == nullptr) return std::nullopt;
            return instance.converter->error_frame;
        case ZEPI_OMC_CTL_ASSOCIATED_ID: return instance.associated_index;
        default:
            if (!has_id(kProcessParameters, id) || !kProcessParameters[id].value)
                return std::nullopt;
            // The row is looked up first and its member is then taken from params, since .* binds
            // more loosely than the index and the dot.
            return instance.params.*kProcessParameters[id].value;
    }
}

}  // namespace
}  // namespace omc

using namespace omc;

// All checks come before the first write, so a refused call leaves the instance as it was.
int32_t zepi_omc_setoutparam(omc_ctx* instance, int32_t output, int32_t id, const void* value,
                             int32_t size)
{
    if (!has_output(instance, output) || value == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    if (size != sizeof(int32_t)) return ZEPI_OMC_ERR_VALUE_SIZE;
    if (!has_id(kOutputParameters, id)) return ZEPI_OMC_ERR_UNSUPPORTED;
    int word = read_value(value);
    if (!kOutputParameters[id].admits(word)) return ZEPI_OMC_ERR_ARGUMENT;
    if (const int32_t error = fit_output_value(*instance, output, id, word)) return error;

    // Each row of the output table names a member, so no null test is needed, unlike in the
    // process table.
    int& stored = instance->params.outputs[output].*kOutputParameters[id].value;
    const bool is_layout = id == ZEPI_OMC_OUTCTL_OUTMODE_ID || id == ZEPI_OMC_OUTCTL_OUTLFEON_ID;
    Output& target = instance->outputs[output];
    // The comparison needs the old value, so it must come before the store. Repeating the current
    // layout, or choosing one before the first slice, is no change. Going back to the earlier
    // layout does not clear the flag here.
    if (is_layout && word != stored && instance->has_started) target.layout_changed = true;
    target.params_pending = true;
    stored = word;
    return ZEPI_OMC_OK;
}

int32_t zepi_omc_setprocessparam(omc_ctx* instance, int32_t id, const void* value, int32_t size)
{
    if (instance == nullptr || value == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    if (size != sizeof(int32_t)) return ZEPI_OMC_ERR_VALUE_SIZE;
    // The empty rows are refused here, before their default range of 0 to 1 could admit a value
    // that has nowhere to go.
    if (!has_id(kProcessParameters, id) || !kProcessParameters[id].value) {
        return ZEPI_OMC_ERR_UNSUPPORTED;
    }
    int word = read_value(value);
    if (!kProcessParameters[id].admits(word)) return ZEPI_OMC_ERR_ARGUMENT;
    if (const int32_t error = fit_process_value(instance->shape, id, word)) return error;
    instance->params.*kProcessParameters[id].value = word;
    instance->reload = true;
    return ZEPI_OMC_OK;
}

int32_t zepi_omc_getoutparam(const omc_ctx* instance, int32_t output, int32_t id, void* value,
                             int32_t* size)
{
    if (!has_output(instance, output) || value == nullptr || size == nullptr) {
        return ZEPI_OMC_ERR_ARGUMENT;
    }
    return deliver(output_value(*instance, output, id), value, size);
}

int32_t zepi_omc_getprocessparam(const omc_ctx* instance, int32_t id, void* value, int32_t* size)
{
    if (instance == nullptr || value == nullptr || size == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    return deliver(process_value(*instance, id), value, size);
}
