// When a back end's decorrelator may work.
#include "decoder/api/output/channel_map.h"
#include "decoder/api/program/program.h"

namespace omc {
namespace {

constexpr int kDecorrelatorRate = 48000;

// The decorrelator needs all three: an E-AC-3 frame, this sample rate and the full number of
// blocks.
bool suits_format(const bsi_info& bsi)
{
    return bsi.is_eac3() && bsi.sample_rate() == kDecorrelatorRate && bsi.numblks == kMaxBlocks;
}

// A dependent_map of 0 means that no dependent substream is used. Stereo coded as kAcmod2_0 and
// played as ZEPI_OMC_OUTMODE_2_0 then passes, but with a dependent substream only kAcmod3_2 can,
// and only if that substream adds a rear pair or a rear centre.
bool suits_layout(int output_mode, int acmod, int dependent_map)
{
    const bool is_full = acmod_of_output(output_mode) == kAcmod3_2;
    const bool suits_3_2 = acmod == kAcmod3_2 && (is_full || output_mode == ZEPI_OMC_OUTMODE_2_0);
    if (dependent_map != 0) {
        return suits_3_2 && (dependent_map == kMapRearPair || dependent_map == kMapRearCentre);
    }
    return suits_3_2 || (acmod == kAcmod2_0 && (is_full || output_mode >= ZEPI_OMC_OUTMODE_2_0));
}

// The objects are rebuilt from the bed as it was coded, here or further down the line.
bool passes_joc_on(const Program& program)
{
    const omc_ctx& instance = program.instance;
    if (instance.objects != nullptr) return false;
    const Substream& source =
        instance.params.force_downmix != 0 ? instance.dependent : instance.main;
    // No metadata counts as no JOC payload, so it does not hold the decorrelator back.
    const pym_md_set* metadata = extracted_metadata(source, program.out);
    return metadata != nullptr && zep_omc_int_pymd_md_detected(*metadata, kPayloadIdJoc);
}

}  // namespace

// Call this after the frames are decoded, as it reads their metadata, and before the back ends
// run, as they go by the flags it sets. It reaches only the back ends of the program's outputs;
// that of the dependent substream has to be given its flag separately.
void zep_omc_int_derive_output_flags(const Program& program, const bsi_info* dependent)
{
    const bsi_info& bsi = program.stream.bsi();
    const int dependent_map = dependent != nullptr ? dependent->chanmap : 0;
    const bool is_possible = suits_format(bsi) && !passes_joc_on(program);
    const bool is_bed =
        program.instance.params.decodes_channels() &&
        zep_omc_int_identify_bitstream_content(dependent != nullptr ? *dependent : bsi);
    for (const Output& output : program.outputs) {
        bed_ctx& bed = *output.bed;
        if (bed.decorrelator == nullptr) continue;
        const bool spares_bed = is_bed && bed.controls.decorrelator_mode == kDecorrelateUnlessBed &&
                                keeps_full_layout(output.mode, bsi.acmod, dependent_map);
        bed.decorrelator->is_enabled =
            is_possible && !spares_bed && suits_layout(output.mode, bsi.acmod, dependent_map);
    }
}

}  // namespace omc
