#include "decoder/api/report/slice_report.h"

#include <algorithm>

#include "decoder/api/output/channel_map.h"
#include "decoder/api/program/substream.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

using MixingValues = std::array<uint16_t, kMixingValueCount>;

constexpr MixingValues zep_omc_int_defaultmixdata = [] {
    MixingValues values{};
    values[kMixingPgmscl] = values[kMixingPgmscl2] = values[kMixingExtpgmscl] =
        kDefaultProgramScale;
    std::fill(values.begin() + kMixingExtpgmlscl, values.end(), kAbsentScale);
    return values;
}();

void zep_omc_int_mapmixdata(const MixingValues& values, omc_mixdata& record)
{
    const auto get = [&](MixingValue index) { return static_cast<int16_t>(values[index]); };
    record = {get(kMixingPgmscl),       get(kMixingPgmscl2),       get(kMixingExtpgmscl),
              get(kMixingPremixcmpsel), get(kMixingDrcsrc),        get(kMixingPremixcmpscl),
              get(kMixingExtpgmlscl),   get(kMixingExtpgmcscl),    get(kMixingExtpgmrscl),
              get(kMixingExtpgmlsscl),  get(kMixingExtpgmrsscl),   get(kMixingExtpgmlfescl),
              get(kMixingDmixscl),      get(kMixingExtpgmaux1scl), get(kMixingExtpgmaux2scl),
              get(kMixingPanmean),      get(kMixingPanmean2),      get(kMixingPaninfo),
              get(kMixingPaninfo2)};
}

bool report_mixdata(const Substream& stream, omc_mixdata& record)
{
    record = {};
    MixingValues values = zep_omc_int_defaultmixdata;
    if (stream.bsi().is_eac3() &&
        is_error(read_frame_parameter(*stream.frame, kParamMixing, values))) {
        return false;
    }
    zep_omc_int_mapmixdata(values, record);
    return true;
}

bool report_downmix(const Substream& stream, omc_downmix_mdat& record)
{
    std::array<uint16_t, 6> values{};
    if (is_error(read_frame_parameter(*stream.frame, kParamDownmix, values))) return false;
    record = {values[0], values[1], values[2], values[3], values[4], values[5]};
    return true;
}

// The object payloads are of no use beside any other channels than their bed.
void drop_payloads_without_bed(const omc_ctx& instance, const Substream& stream, int output)
{
    const bool is_dependent = &stream == &instance.dependent;
    const int acmod = (is_dependent ? instance.main : stream).bsi().acmod;
    if (!zep_omc_int_identify_bitstream_content(stream.bsi()) ||
        keeps_full_layout(instance.params.outputs[output].out_mode, acmod,
                          is_dependent ? stream.bsi().chanmap : 0)) {
        return;
    }
    for (const uint64_t id : {kPayloadIdJoc, kPayloadIdOamd}) {
        zep_omc_int_pymd_remove_md_from_pym_frame_by_id(*stream.extractor->md_set, id);
    }
}

PymdStatus pack_payloads(const omc_ctx& instance, const Substream& stream,
                         const omc_out_params& out)
{
    const bool is_associated = &stream == &instance.associated;
    const int output = is_associated ? instance.shape.main_outputs : 0;
    const bool has_pcm = instance.params.decodes_channels();
    if (has_pcm) drop_payloads_without_bed(instance, stream, output);
    const OutputRequest request{
        .pcm = has_pcm && out.written[output] != 0 ? &out.outputs[output] : nullptr,
        .channel_config = instance.outputs[output].mode,
        .protect_pcm = instance.params.pcm_protection != 0,
        .is_associated = is_associated,
    };
    return zep_omc_int_pymd_generate_output(*stream.extractor, *stream.fed, request);
}

}  // namespace

void zep_omc_int_derive_process_mdat(const omc_ctx& instance, omc_out_params& out, bool assoc_ready)
{
    if (out.frame_mdat != nullptr) {
        out.frame_mdat_present = report_downmix(instance.main, *out.frame_mdat);
    }
    const bool mixes_main = !instance.shape.has_associated() && !instance.shape.has_dependent_path;
    if (out.mixdata != nullptr && (mixes_main || assoc_ready)) {
        out.mixdata_present =
            report_mixdata(mixes_main ? instance.main : instance.associated, *out.mixdata);
    }
    for (const int program : {ZEPI_OMC_MAIN_PROGRAM, ZEPI_OMC_ASSOCIATED_PROGRAM}) {
        if (out.loudness[program] == nullptr) continue;
        zep_omc_int_get_intloud_mdat(instance, program, *out.loudness[program],
                                     out.loudness_status[program] != ZEPI_OMC_LOUDNESS_NONE);
    }
}

void zep_omc_int_process_pymora_data(omc_ctx& instance, omc_out_params& out, bool assoc_ready)
{
    for (const Substream* stream : instance.substreams()) {
        if (stream->extractor == nullptr || (stream == &instance.associated && !assoc_ready))
            continue;
        if (instance.params.process_mode == ZEPI_OMC_MODE_CONVERT) {
            // Nothing is packed, so there is no container to ask for.
            stream->extractor->status = PymdStatus::none;
            continue;
        }
        if (extracted_metadata(*stream, out) != nullptr) {
            out.pym_status[stream->index] =
                zep_omc_int_convert_pymd_status(pack_payloads(instance, *stream, out));
        }
        zep_omc_int_pymd_do_posts(*stream->extractor, false);
    }
}

int32_t zep_omc_int_get_intloud_mdat(const omc_ctx& instance, int program,
                                     omc_loudness_mdat& record, bool full)
{
    if (program < 0 || program > ZEPI_OMC_ASSOCIATED_PROGRAM) return ZEPI_OMC_ERR_UNAVAILABLE;
    const intloud_ctx& reader = instance.loudness[program];
    record.updated = reader.updated;
    if (full) {
        record.valid = reader.valid;
        record.source = static_cast<int32_t>(reader.source);
        record.has_option_code = reader.present.option_code;
        record.has_type_code = reader.present.type_code;
        record.has_type_flags = reader.present.type_flags;
        std::ranges::copy(reader.present.loudness, record.has_loudness);
    }
    const dil_md& values = reader.values;
    record.option_code = values.option_code;
    record.type_code = values.type_code;
    record.type_flag_1 = values.type_flag_1;
    record.type_flag_2 = values.type_flag_2;
    record.integrated_loudness_1 = values.integrated_loudness_1;
    record.integrated_loudness_2 = values.integrated_loudness_2;
    record.short_term_loudness = values.short_term_loudness;
    record.true_peak = values.true_peak;
    record.downmix_offset = values.downmix_offset;
    record.sample_offset = reader.sample_offset;
    return ZEPI_OMC_OK;
}

}  // namespace omc
