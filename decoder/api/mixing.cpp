// The entry point that mixes the two programs of a decoded time slice.
#include <utility>

#include "common/denormal_guard.h"
#include "decoder/api/state/instance.h"

namespace omc {
namespace {

// The record's auxiliary pair supplies the gains of the two back channels.
BitstreamMixdata for_mixer(const omc_mixdata& record)
{
    return {.program_scale = record.extpgmscl,
            .left = record.extpgmlscl,
            .centre = record.extpgmcscl,
            .right = record.extpgmrscl,
            .left_surround = record.extpgmlsscl,
            .right_surround = record.extpgmrsscl,
            .left_back = record.extpgmaux1scl,
            .right_back = record.extpgmaux2scl,
            .lfe = record.extpgmlfescl,
            .downmix = record.dmixscl,
            .pan_mean = record.panmean};
}

// Where the associated program comes or goes, its part of the held-back block is faded out.
bool must_mute_tail(const omc_ctx& instance, bool has_associated)
{
    const mixer_ctx& mixer = *instance.mixer;
    // A deselected associated program mutes the tail at once, whatever the last mix came to.
    if (mixer.use_mixdata && mixer.selection_changed && instance.associated_index == kNoProgram) {
        return true;
    }
    // A start counts as well as a stop: with the last mix ok and no associated output now, false
    // differs from true and the tail is muted, and the same holds for the first slice that mixes
    // again.
    const bool mixes_now = mixer.use_mixdata && has_associated;
    return mixes_now != mixer.last_mix_ok;
}

}  // namespace
}  // namespace omc

int32_t zepi_omc_do_mixing(omc_ctx* instance, omc_out_params* out)
{
    using namespace omc;
    if (instance == nullptr || out == nullptr) return ZEPI_OMC_ERR_ARGUMENT;
    if (instance->mixer == nullptr) return ZEPI_OMC_ERR_NOTHING_TO_MIX;
    mixer_ctx& mixer = *instance->mixer;
    const int associated = instance->shape.main_outputs;
    // The associated program's output follows the main ones, so with two main outputs it is output
    // 2. Its `written` flag is taken and cleared before the early return below, so the output no
    // longer counts as written even when nothing is mixed.
    const bool has_associated = associated > 0 && instance->shape.has_associated() &&
                                std::exchange(out->written[associated], 0) != 0;
    const bool has_main = !instance->outputs.empty() && instance->params.decodes_channels() &&
                          out->outputs != nullptr;
    if (!has_main || out->blocks == 0 || out->written[0] == 0) {
        // The type is given back only if processing has taken it.
        if (has_main && out->outputs[0].data_type == TQS_DATA_NATIVE) {
            out->outputs[0].data_type = mixer.out_type;
        }
        return ZEPI_OMC_ERR_NOTHING_TO_MIX;
    }

    const zep::DenormalGuard guard;
    // Without the reset, a slice that brings no metadata would pass the last slice's values on as
    // new.
    mixer.new_mixdata.reset();
    if (out->mixdata_present != 0) mixer.new_mixdata = for_mixer(*out->mixdata);
    // The downmix test compares plain mode numbers: a main acmod of 7 with an output mode of 2 is
    // a downmix, 2 with 2 is not.
    const MixSlice slice{.mute_tail_assoc = must_mute_tail(*instance, has_associated),
                         .downmix = out->main_acmod > mixer.main_mode,
                         .lfe = (out->chanmap[0] & ZEPI_OMC_CH_LFE) != 0,
                         .blocks = static_cast<int>(out->blocks),
                         .sample_rate = out->sample_rate};
    const MixerResult result = zep_omc_int_mixer_run(
        mixer, slice, out->outputs[0], has_associated ? &out->outputs[associated] : nullptr);
    return result == MixerResult::ok ? ZEPI_OMC_OK : ZEPI_OMC_ERR_MIXER;
}
