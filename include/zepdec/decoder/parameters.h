// The parameters of a decoder-converter instance. Each is an int32_t; [brackets] give its default.
//
// A value takes effect with the next time slice unless it says "at once". Most getters report the
// value in effect, so until then they still give the old one.
#pragma once

#include <stdint.h>

#include "zepdec/decoder/setup.h"
#include "zepdec/language.h"

// Values 1..7 are the audio coding modes from 1/0 to 3/2, to which the stream is mixed down. The
// others need an output 0 of 7 or 8 channels, and put two channels of a dependent substream into
// its channels 6 and 7 if the stream has them.
enum zepi_omc_output_mode ZEP_BASE_INT32 {
    ZEPI_OMC_OUTMODE_AS_CODED = -1,  // whatever the stream has; objects need this mode
    ZEPI_OMC_OUTMODE_LT_RT = 0,
    ZEPI_OMC_OUTMODE_1_0 = 1,
    ZEPI_OMC_OUTMODE_2_0 = 2,
    ZEPI_OMC_OUTMODE_3_2 = 7,
    ZEPI_OMC_OUTMODE_2_2_WIDE = 13,
    ZEPI_OMC_OUTMODE_2_2_HEIGHT = 14,
    ZEPI_OMC_OUTMODE_2_2_REAR = 16,
    ZEPI_OMC_OUTMODE_3_2_INNER = 17,
    ZEPI_OMC_OUTMODE_3_2_WIDE = 18,
    ZEPI_OMC_OUTMODE_3_2_HEIGHT = 19,
    ZEPI_OMC_OUTMODE_3_2_REAR = 21,
    ZEPI_OMC_OUTMODE_3_2_TOP = 28,
};
ZEP_ENUM_SIZE(zepi_omc_output_mode, int32_t);

// One value for each PCM output.
enum zepi_omc_outparam_id ZEP_BASE_INT32 {
    // A zepi_omc_output_mode [0]. Once the instance is playing, a change of this or the next
    // parameter takes two time slices: the first fades out in the old layout.
    ZEPI_OMC_OUTCTL_OUTMODE_ID = 0,
    ZEPI_OMC_OUTCTL_OUTLFEON_ID = 1,  // 0..1 [0]
    // 0 custom without dialogue normalisation, 1 custom, 2 line, 3 heavy compression [2]. 4, 5 and
    // 6 add 12, 9 and 6 dB to that under a peak limiter, 7 adds 12 dB and clips; not with objects.
    ZEPI_OMC_OUTCTL_DRCMODE_ID = 2,
    ZEPI_OMC_OUTCTL_STEREOMODE_ID = 3,  // 0 as the stream prefers, 1 Lt/Rt, 2 Lo/Ro [0]
    ZEPI_OMC_OUTCTL_DUALMONO_ID = 4,    // 0 both, 1 the first, 2 the second, 3 mixed [0]
    // In percent, 0..100 [100]: how much of the stream's cut and boost is applied, and the level.
    ZEPI_OMC_OUTCTL_DRCCUT_ID = 5,
    ZEPI_OMC_OUTCTL_DRCBOOST_ID = 6,
    ZEPI_OMC_OUTCTL_SCALE_ID = 7,
    ZEPI_OMC_OUTCTL_BANDLIMIT_ID = 8,  // 0..1 [0]: low-pass at 44.1 and 32 kHz
    ZEPI_OMC_OUTCTL_DRCOFF_ID = 9,     // 0..1 [0]
    // 0 off, 1 on [1]; in process modes 0 and 2 also 2, on unless the output is a bed for objects.
    ZEPI_OMC_OUTCTL_DECORRMODE_ID = 10,
};
ZEP_ENUM_SIZE(zepi_omc_outparam_id, int32_t);

// One value for the instance.
enum zepi_omc_processparam_id ZEP_BASE_INT32 {
    // A zepi_omc_process_mode, at once. An instance for objects keeps the mode that it has.
    ZEPI_OMC_CTL_PROCESSMODE_ID = 0,
    ZEPI_OMC_CTL_RESERVED_ID = 1,
    ZEPI_OMC_CTL_CONCEAL_ID = 2,       // 0..1 [1]: repeat the last block in place of a lost one
    ZEPI_OMC_CTL_CONCEALLIMIT_ID = 3,  // blocks in a row before silence; negative for none [-1]
    ZEPI_OMC_CTL_ERRORFRAME_ID = 4,    // 0..1 [1]: a failed conversion gives a frame with a bad CRC
    ZEPI_OMC_CTL_DRCMODEBOOST_ID = 5,  // read-only: the dB that the DRC mode of output 0 adds
    // The independent substream 1..3 that is the associated program, or -1 for none [1]. With dual
    // input any of 0..3 selects substream 0 of input 1; without it 0 selects none.
    ZEPI_OMC_CTL_ASSOCIATED_ID = 6,
    ZEPI_OMC_CTL_DUALINPUT_ID = 7,  // 0..1 [0], at once; 1 needs associated outputs
    // 0..1 [1; always 0 with objects]: sign EMDF output together with the interleaved PCM.
    ZEPI_OMC_CTL_PCMPROTECTION_ID = 8,
    // Keep a frame for zepi_omc_pymoraquickaccess: 0..1, its substream 0..3, its stream type 0..1.
    ZEPI_OMC_CTL_WATCH_ID = 9,
    ZEPI_OMC_CTL_WATCHSUBSTREAM_ID = 10,
    ZEPI_OMC_CTL_WATCHSTRMTYP_ID = 11,
    // In dB in favour of the associated program, -32..32 [0]; each end mutes the other program.
    ZEPI_OMC_CTL_MIXBALANCE_ID = 12,
    ZEPI_OMC_CTL_MIXASSOCIATED_ID = 13,  // 0..1 [0]; not with objects
    ZEPI_OMC_CTL_FORCEDOWNMIX_ID = 14,   // 0..1 [0]: play the channel bed in place of the objects
};
ZEP_ENUM_SIZE(zepi_omc_processparam_id, int32_t);

// `size` must be 4. A refused value changes nothing. Results: OK; ERR_VALUE_SIZE; ERR_ARGUMENT for
// a null pointer, or an output or value out of range; ERR_UNSUPPORTED for an unknown or read-only
// id, or a mode that needs a module that is not open; ERR_MIXER_OUTPUT_MODE for an output mode
// other than 1..7 and 21 while the mixer is open.
ZEP_API int32_t zepi_omc_setoutparam(omc_ctx* instance, int32_t output, int32_t id,
                                     const void* value, int32_t size);
ZEP_API int32_t zepi_omc_setprocessparam(omc_ctx* instance, int32_t id, const void* value,
                                         int32_t size);

// These write the value and its size. Results: OK; ERR_ARGUMENT; ERR_UNSUPPORTED for an unknown id
// or a parameter of a module that is not open.
ZEP_API int32_t zepi_omc_getoutparam(const omc_ctx* instance, int32_t output, int32_t id,
                                     void* value, int32_t* size);
ZEP_API int32_t zepi_omc_getprocessparam(const omc_ctx* instance, int32_t id, void* value,
                                         int32_t* size);
