// Reports which programs and substreams a time slice has.
#include "decoder/api/state/instance.h"

namespace omc {
namespace {

// Bit/s for each word of a frame, times 48. By sample rate code, then the three reduced rates,
// which have only whole frames; and by numblkscod.
constexpr std::array<std::array<int, 4>, 6> zep_omc_int_bps_mltplr_tbl{{
    {144000, 72000, 48000, 24000},
    {132300, 66150, 44100, 22050},
    {96000, 48000, 32000, 16000},
    {0, 0, 0, 12000},
    {0, 0, 0, 11025},
    {0, 0, 0, 8000},
}};

// In kbit/s.
uint32_t data_rate(const omc_frame_mdat& frame)
{
    const int row = frame.fscod + (frame.fscod == kSampleRateCodes ? frame.fscod2 : 0);
    return (zep_omc_int_bps_mltplr_tbl[row][frame.numblkscod] * frame.frame_words / 48 + 500) /
           1000;
}

// `frame` starts out as zeros.
void zep_omc_int_extract_frm_mdat(const omc_frame_desc& desc, omc_frame_mdat& frame)
{
    frame.frm_present = zep_omc_int_frmd_ispresent(desc);
    frame.state = desc.state;
    frame.frm_id = desc.frame_id;
    frame.minbsi_valid =
        desc.state == kCrcGood || desc.state == kCrc2Failed || desc.has_vouched_header;
    if (frame.minbsi_valid == 0) return;

    const auto& header = desc.header;
    frame.strmtyp = header[kFormatStrmtyp];
    frame.substreamid = header[kFormatSubstreamid];
    frame.frame_words = header[kFormatFrameWords];
    frame.fscod = header[kFormatFscod];
    frame.fscod2 = header[kFormatFscod2];
    frame.numblkscod = header[kFormatNumblkscod];
    frame.acmod = header[kFormatAcmod];
    frame.lfeon = header[kFormatLfeon];
    frame.bsid = header[kFormatBsid];
    frame.chanmap = header[kFormatChanmap];
    frame.dialnorm = header[kFormatDialnorm];
    frame.dialnorm2 = frame.acmod == kAcmodDualMono ? header[kFormatDialnorm2] : -1;
    frame.bsmod = header[kFormatBsmod];
}

// Appends the program's frames to `list`.
void sum_up_program(omc_program_mdat& program, omc_frame_mdat**& list)
{
    const omc_frame_mdat& independent = program.frames[kIndependentSlot];
    program.present = independent.frm_present;
    if (program.present == 0) return;

    for (omc_frame_mdat& frame : program.frames) {
        if (frame.frm_present == 0) continue;
        *list++ = &frame;
        const bool is_dependent = &frame != &independent;
        program.num_dependent += is_dependent;
        if (frame.minbsi_valid == 0) continue;
        program.data_rate = data_rate(frame);
        program.chanmap |= is_dependent
                               ? frame.chanmap
                               : zep_omc_int_bsid_acmod2chanmap_tbl[frame.acmod] | frame.lfeon;
    }
}

void zep_omc_int_derive_mdat_aggregates(omc_timeslice_mdat& slice)
{
    omc_frame_mdat** list = slice.frames;
    for (omc_program_mdat& program : slice.programs) {
        sum_up_program(program, list);
        slice.data_rate += program.data_rate;
        slice.num_programs += program.present;
    }
}

}  // namespace
}  // namespace omc

int32_t zepi_omc_gettimeslice_mdat(const omc_ctx* instance, int32_t input,
                                   omc_timeslice_mdat* record)
{
    using namespace omc;
    if (instance == nullptr || record == nullptr || !is_input(input)) return ZEPI_OMC_ERR_ARGUMENT;
    const tsid_ctx& tsid = instance->inputs[input];
    if (tsid.invalid) return ZEPI_OMC_ERR_MDAT_INVALID_SLICE;
    if (tsid.state == SliceState::idle) return ZEPI_OMC_ERR_MDAT_NOT_KEPT;
    if (tsid.state == SliceState::collecting) return ZEPI_OMC_ERR_MDAT_COLLECTING;

    *record = {};
    for (int program = 0; program < ZEPI_OMC_MAX_PROGRAMS; ++program) {
        for (int slot = 0; slot < ZEPI_OMC_FRAMES_PER_PROGRAM; ++slot) {
            zep_omc_int_extract_frm_mdat(tsid.grid[program][slot],
                                         record->programs[program].frames[slot]);
        }
    }
    zep_omc_int_derive_mdat_aggregates(*record);
    return ZEPI_OMC_OK;
}
