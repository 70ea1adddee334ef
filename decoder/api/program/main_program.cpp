/*
 * Runs the main program for one time slice, from the report of its format to the delivery of its
 * samples. If the instance has a dependent path, the dependent frame is taken first and dropped
 * again when it is out of step or its layout is not played. The AC-3 converter runs after decoding
 * but before the early returns, so it also works when there are no outputs or no blocks. Object
 * decoding comes last, because it reads the frame and EMDF status that decoding has left in the
 * output parameters.
 */
#include <algorithm>

#include "decoder/api/output/channel_map.h"
#include "decoder/api/program/dependent_path.h"
#include "decoder/api/program/programs.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

void report_format(omc_ctx& instance, omc_out_params& out)
{
    constexpr int kValuesUpToSourcefscod = 17;
    std::array<uint16_t, kValuesUpToSourcefscod> information{};
    // If the read fails, the value of an earlier slice stays in the instance and is reported
    // again.
    if (!is_error(read_frame_parameter(*instance.main.frame, kParamInformation, information))) {
        instance.main_frame_param = information.back();
    }
    out.main_frame_param = instance.main_frame_param;
    out.main_acmod = instance.main.bsi().acmod;
    out.sample_rate = instance.main.bsi().sample_rate();
}

// Only an output that takes the channels as they come plays any layout at all.
bool is_layout_played(const omc_ctx& instance)
{
    if (instance.outputs[0].mode == ZEPI_OMC_OUTMODE_AS_CODED && instance.objects == nullptr) {
        return true;
    }
    constexpr std::array kMaps{
        0, kMapWidePair, kMapRearCentre, kMapRearPair, kMapHeightPair, kMapTopPair};
    // LFEs do not count, so a map of nothing but LFEs becomes 0 and matches the first entry.
    const int map = without_lfes(instance.dependent.bsi().chanmap);
    return std::ranges::count(kMaps, map) != 0 ||
           (map == kMapInnerPair && instance.main.bsi().acmod == kAcmod3_2);
}

void take_dependent_frame(omc_ctx& instance)
{
    Substream& dependent = instance.dependent;
    // take_frame clears the old frame before it can fail, so after this return the dependent
    // substream has no frame and later steps treat it as absent.
    if (!take_frame(dependent, instance.inputs[0].grid[0][kFirstDependentSlot])) return;
    if (!is_in_step(dependent, instance.main) || !is_layout_played(instance))
        dependent.frame = nullptr;
}

// E-AC-3 is re-encoded; AC-3 passes through, damaged or not.
void zep_omc_int_converter_process(omc_ctx& instance, omc_out_params& out)
{
    bee_ctx& converter = *instance.converter;
    zep_omc_int_BEE_run(converter);
    if (converter.output.empty()) return;

    std::span<uint16_t> frame = converter.output.first(converter.frame_words);
    if (instance.main.bsi().is_eac3()) {
        out.ac3_written = converter.ready != kSetIncomplete;
    } else {
        const FrameBuffer& received = *instance.main.frame->buffer;
        // The fill level is in bytes and the span in 16-bit words: 1536 bytes give 768 words. The
        // cap keeps the copy within the largest AC-3 frame.
        frame = converter.output.first(std::min(received.fill / 2, kMaxAc3FrameWords));
        std::copy_n(received.words.begin(), frame.size(), frame.begin());
        out.ac3_written = 1;
    }
    // Both branches leave the frame in the converter's own output, so the swap does not touch the
    // received buffer.
    if (instance.inputs[0].swapped_first) swap_bytes(frame);
    out.ac3_bytes = static_cast<uint32_t>(frame.size_bytes());
    out.ac3_buffer->stride = 1;
    out.ac3_buffer->data_type = TQS_DATA_AC3;
}

void decode_objects(omc_ctx& instance, omc_out_params& out)
{
    // The payloads travel in the last substream of the bed.
    const bool has_dependent = instance.dependent.frame != nullptr;
    const Substream& carrier = has_dependent ? instance.dependent : instance.main;
    const Output& bed = instance.outputs[0];
    const ObjectFrame frame{
        .bed = bed.pcm,
        .bsi = instance.main.bsi(),
        .dependent = has_dependent ? &instance.dependent.bsi() : nullptr,
        .gain_source = has_dependent ? *instance.dependent_bed : *bed.bed,
        .has_failed = out.pym_status[carrier.index] == ZEPI_OMC_EMDF_FAILED ||
                      out.frame_status[ZEPI_OMC_MAIN_PROGRAM] != ZEPI_OMC_FRAME_GOOD,
        .metadata = extracted_metadata(carrier, out),
    };
    // Set before the object decoder runs, so output 0 counts as written even if that returns
    // false.
    out.written[0] = 1;
    if (!zep_omc_int_joc_dec_process(*instance.objects, frame, out)) return;
    // The JOC payloads are removed only after the object decoder has used them. If it returned
    // false, they stay in the metadata.
    for (const Substream* stream : {&instance.main, &instance.dependent}) {
        if (pym_md_set* metadata = extracted_metadata(*stream, out)) {
            zep_omc_int_pymd_remove_md_from_pym_frame_by_id(*metadata, kPayloadIdJoc);
        }
    }
}

}  // namespace

void zep_omc_int_mainprogram_process(omc_ctx& instance, omc_out_params& out)
{
    report_format(instance, out);
    const Program program{instance, out, ZEPI_OMC_MAIN_PROGRAM, instance.main,
                          instance.main_outputs()};
    if (instance.shape.has_dependent_path) {
        take_dependent_frame(instance);
        zep_omc_int_dec71_process_substream(program);
    } else {
        zep_omc_int_dec51_process_substream(program);
    }
    if (instance.converter != nullptr) zep_omc_int_converter_process(instance, out);

    if (program.outputs.empty()) return;
    // The first output's bed gives the block count for the whole program. With 0 blocks nothing is
    // marked as written.
    out.blocks = out.blocks_decoded = program.outputs.front().bed->blocks_out;
    if (out.blocks == 0) return;
    if (instance.objects != nullptr) {
        decode_objects(instance, out);
    } else {
        program.hand_over();
    }
}

}  // namespace omc
