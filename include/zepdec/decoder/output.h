// The record in which the decoder-converter takes its output buffers and reports on a time slice.
#pragma once

#include <stdint.h>

#include "zepdec/decoder/setup.h"
#include "zepdec/dsp/types.h"
#include "zepdec/language.h"

// What the object output holds.
enum zepi_omc_object_output ZEP_BASE_INT32 {
    ZEPI_OMC_OBJOUT_OBJECTS = 0,
    ZEPI_OMC_OBJOUT_BED = 1,  // the channels of chanmap[0]
    ZEPI_OMC_OBJOUT_RENDERED = 2,
};
ZEP_ENUM_SIZE(zepi_omc_object_output, int32_t);

enum zepi_omc_object_status ZEP_BASE_INT32 {
    ZEPI_OMC_OBJ_DECODED = 0,
    ZEPI_OMC_OBJ_NO_PAYLOAD = 1,
    ZEPI_OMC_OBJ_UNSUITABLE = 2,  // a damaged frame, or a bed that cannot carry objects
    ZEPI_OMC_OBJ_FAILED = 3,
    ZEPI_OMC_OBJ_FORCED_DOWNMIX = 4,
};
ZEP_ENUM_SIZE(zepi_omc_object_status, int32_t);

enum zepi_omc_oamd_status ZEP_BASE_INT32 {
    ZEPI_OMC_OAMD_OK = 0,
    ZEPI_OMC_OAMD_ABSENT = 1,
    ZEPI_OMC_OAMD_UNREADABLE = 2,
    ZEPI_OMC_OAMD_WRONG_OBJECT_COUNT = 3,
};
ZEP_ENUM_SIZE(zepi_omc_oamd_status, int32_t);

// With a failed dependent frame, ZEPI_OMC_FRAME_DEPENDENT_FAILED is added to one of the first
// three.
enum zepi_omc_frame_status ZEP_BASE_UINT32 {
    ZEPI_OMC_FRAME_GOOD = 0,
    ZEPI_OMC_FRAME_CRC2_FAILED = 1,  // AC-3: the first two blocks are intact
    ZEPI_OMC_FRAME_FAILED = 2,
    ZEPI_OMC_FRAME_DEPENDENT_FAILED = 3,
    ZEPI_OMC_FRAME_ALL_FAILED = 5,  // also an invalid time slice of the associated program
};
ZEP_ENUM_SIZE(zepi_omc_frame_status, uint32_t);

enum zepi_omc_loudness_status ZEP_BASE_UINT32 {
    ZEPI_OMC_LOUDNESS_NONE = 0,
    ZEPI_OMC_LOUDNESS_NOT_APPLICABLE = 1,  // the output is a downmix or karaoke
    ZEPI_OMC_LOUDNESS_PRESENT = 2,
    ZEPI_OMC_LOUDNESS_INVALID = 3,
};
ZEP_ENUM_SIZE(zepi_omc_loudness_status, uint32_t);

enum zepi_omc_emdf_status ZEP_BASE_UINT32 {
    ZEPI_OMC_EMDF_PRODUCED = 0,
    ZEPI_OMC_EMDF_NONE = 1,
    ZEPI_OMC_EMDF_FAILED = 2,
};
ZEP_ENUM_SIZE(zepi_omc_emdf_status, uint32_t);

// The index of what exists once for each program, and of what exists once for each EMDF extractor.
enum zepi_omc_program ZEP_BASE_INT32 { ZEPI_OMC_MAIN_PROGRAM, ZEPI_OMC_ASSOCIATED_PROGRAM };
ZEP_ENUM_SIZE(zepi_omc_program, int32_t);
enum zepi_omc_extractor ZEP_BASE_INT32 {
    ZEPI_OMC_MAIN_EXTRACTOR,
    ZEPI_OMC_SECOND_EXTRACTOR,  // of the main program's dependent substream
    ZEPI_OMC_ASSOCIATED_EXTRACTOR,
};
ZEP_ENUM_SIZE(zepi_omc_extractor, int32_t);

// Fields named after a bitstream element hold its code.
typedef struct omc_downmix_mdat omc_downmix_mdat;
struct omc_downmix_mdat {
    uint32_t cmixlev;
    uint32_t surmixlev;
    uint32_t dsurmod;
    uint32_t acmod;
    uint32_t sample_rate;  // in Hz
    uint32_t lfeon;
};

// How a program asks to be mixed with the other one, which it calls external.
typedef struct omc_mixdata omc_mixdata;
struct omc_mixdata {
    // 51, which is 0 dB, when absent.
    int32_t pgmscl;
    int32_t pgmscl2;
    int32_t extpgmscl;
    // 0 when absent.
    int32_t premixcmpsel;
    int32_t drcsrc;
    int32_t premixcmpscl;
    // -1 when absent.
    int32_t extpgmlscl;
    int32_t extpgmcscl;
    int32_t extpgmrscl;
    int32_t extpgmlsscl;
    int32_t extpgmrsscl;
    int32_t extpgmlfescl;
    int32_t dmixscl;
    int32_t extpgmaux1scl;
    int32_t extpgmaux2scl;
    // 0 when absent.
    int32_t panmean;
    int32_t panmean2;
    int32_t paninfo;
    int32_t paninfo2;
};

// The values of a program's loudness payloads. Each stays until a payload brings it again.
typedef struct omc_loudness_mdat omc_loudness_mdat;
struct omc_loudness_mdat {
    uint32_t updated;  // 1: the values changed with this time slice
    uint32_t valid;    // 1: the time slice had a sound payload
    int32_t source;    // -1 none, 0 the independent frame, 1 the dependent one, 2 the associated
    // 1 for those that the payload brought.
    uint32_t has_option_code;
    uint32_t has_type_code;
    uint32_t has_type_flags;
    uint32_t has_loudness[5];  // the five values from integrated_loudness_1 on
    // Until then these are -2, type_code -1 and the five loudness values -512.
    int32_t option_code;
    int32_t type_code;
    int32_t type_flag_1;
    int32_t type_flag_2;
    int32_t integrated_loudness_1;
    int32_t integrated_loudness_2;
    int32_t short_term_loudness;
    int32_t true_peak;
    int32_t downmix_offset;
    int32_t sample_offset;  // from which they hold
};

// The caller sets the pointers; the calls write everything else. A value that a time slice does not
// reach is -1 where it is signed (but 0 for main_frame_param and status) and 0 otherwise.
typedef struct omc_out_params omc_out_params;
struct omc_out_params {
    int32_t obj_active_channels;
    int32_t obj_out_mode;  // a zepi_omc_object_output
    // Process modes 4 and 6: the output block. It receives a table of 16 or 8 channel pointers
    // (a tqs_cplx** each), then for each channel 24 slot pointers and 24 slots of 64 bands.
    void* obj_buffer;
    int32_t obj_status;  // a zepi_omc_object_status

    // Process modes 0, 2 and 3: a descriptor for each output, with its data type (3, 4, 5 or 7) and
    // a table of channel pointers: 8 for output 0 with more than six channels, 16 for objects, else
    // 6. data[0] of the first descriptor is the output block, which all outputs share, and its
    // stride makes them all planar (1) or interleaved (any other value). A written descriptor gets
    // its channel count, stride and pointers. The order is L R C LFE Ls Rs, then the two channels
    // from the dependent substream; channels that the output mode lacks are silent. Behind
    // planar 16-bit channels, the rest of the room that the output takes as floats is zero.
    tqs_buffer* outputs;
    // Process modes 1 and 2: data[0] is the AC-3 buffer. AC-3 input passes through unchanged.
    tqs_buffer* ac3_buffer;

    int32_t obj_oamd_status;  // a zepi_omc_oamd_status
    uint32_t written[ZEPI_OMC_MAX_OUTPUTS];
    uint32_t blocks;       // of 256 samples
    uint32_t ac3_written;  // 1: the AC-3 buffer holds a frame, in the byte order of the input
    uint32_t ac3_bytes;
    int32_t sample_rate;  // in Hz
    int32_t main_acmod;
    int32_t assoc_acmod;
    int32_t out_acmod[ZEPI_OMC_MAX_OUTPUTS];  // of the program, for associated outputs
    int32_t main_frame_param;                 // sourcefscod of the main program
    // OK, ERR_UNAVAILABLE, ERR_INVALID_SLICE, ERR_INCONSISTENT_PROGRAMS or ERR_MISSING_PROGRAM.
    int32_t status[ZEPI_OMC_MAX_OUTPUTS];
    uint32_t chanmap[ZEPI_OMC_MAX_OUTPUTS];  // see zepdec/decoder/channel_map.h
    // Where output 0 has a second LFE: 6 or 7 for that channel, 1 for in place of the centre.
    int32_t lfe2_slot;
    uint32_t blocks_decoded;
    uint32_t frame_status[2];  // a zepi_omc_frame_status for each program

    // Each of these records may be null.
    uint32_t frame_mdat_present;
    omc_downmix_mdat* frame_mdat;
    // Of the associated program or, without associated outputs and with at most six channels, of
    // the main one. The mixer needs this record to follow the stream's mixing data.
    uint32_t mixdata_present;
    omc_mixdata* mixdata;
    uint32_t loudness_status[2];  // a zepi_omc_loudness_status for each program
    omc_loudness_mdat* loudness[2];

    uint32_t pym_status[3];  // a zepi_omc_emdf_status for each extractor; starts as NONE
    uint32_t quick_status;   // the same, written by zepi_omc_pymoraquickaccess alone

    // 1 when the slice's first frame came with input that zepi_omc_addbytes had used up before:
    // a caller that gives its input in buffers learns that the slice began in an earlier one.
    uint32_t begun_before_input;
};
