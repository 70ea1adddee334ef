// The post-processor: renders PCM or QMF-domain audio to an output layout, with upmixing,
// virtualization, levelling, equalizers, bass tools, a regulator and a peak limiter.
//
// Life cycle
//     nuv_tvox_query_memory -> allocate -> nuv_tvox_init
//     nuv_tvox_query_scratch -> allocate
//     any number of: setters; nuv_tvox_prepare or nuv_tvox_prepare_cqmf, then nuv_tvox_process
//     nuv_tvox_shutdown -> free both blocks
// The library allocates nothing and logs nothing.
//
// Threads
//     Prepare, process and clear belong to one thread at a time, the processing thread. The setters
//     and read-back functions of zepdec/postproc/parameters.h may run on any thread beside it. Init
//     and shutdown must not overlap any other call on the instance.
//
// Pointers
//     An argument may be null where its description says what null means, and where it would
//     point to a list of no values (a count of 0). Any other null argument is refused at the entry
//     point: a query returns 0, init returns null, prepare refuses the input, process writes
//     nothing, shutdown returns 0, and a setter, clear or read-back function does nothing. What
//     non-null pointers, and the pointers inside a record, point to is not checked.
//
// Gain and delay
//     With every feature off the gain is 1.0005. QMF input leaves 737 samples late; PCM input 1025
//     samples with the legacy filterbank and two blocks with the plain one. A virtual-bass variant
//     adds 7/4 of a block (inline) or four blocks (FFT), whatever its parameters.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "zepdec/dsp/types.h"
#include "zepdec/export.h"
#include "zepdec/postproc/parameters.h"
#include "zepdec/postproc/types.h"

// A constant text, "VANTRO v1.6.1": the version of the post-processor's code, which the wrapper
// reports after "NUV2v" as its parameter "ver". It is not the package's version, which
// zepdec_version() gives (zepdec/version.h).
ZEP_API const char* nuv_tvox_get_version(void);

// Bytes of persistent memory for nuv_tvox_init, or 0 for an unsupported sample rate.
ZEP_API uint64_t nuv_tvox_query_memory(const nuv_tvox_init_info* info);

// Bytes of scratch memory for nuv_tvox_process, or 0 for an unsupported sample rate.
ZEP_API uint64_t nuv_tvox_query_scratch(const nuv_tvox_init_info* info);

// Builds an instance with every parameter at its default. `memory` holds the queried number of
// bytes, may have any alignment and contents, and must stay where it is until shutdown. Returns
// null for an unsupported sample rate and then leaves `memory` untouched.
ZEP_API nuv_tvox_state* nuv_tvox_init(const nuv_tvox_init_info* info, void* memory);

// Forgets all past audio, as at a seek. Parameters, pending ones too, stay as they are.
ZEP_API void nuv_tvox_clear(nuv_tvox_state* state);

// Ends the instance; the caller frees its memory afterwards. Returns 0, or the error number from
// destroying its mutex.
ZEP_API int32_t nuv_tvox_shutdown(nuv_tvox_state* state);

// The processing channels of a nuv_tvox_output_mode, or 0 for any other value.
ZEP_API uint32_t nuv_tvox_get_process_channels(uint32_t mode);

// A setter that selects the nuv_tvox_output_mode (default: stereo) and an optional mix matrix.
//
// `matrix` is null or has one row per processing channel of the mode, each of `columns` gains in
// Q14, clamped to 0..16384; the output then has `columns` channels. A call with a matrix of 0
// columns or of more than max_channels is ignored: mode and matrix stay as they were. Stereo
// replaces an unknown mode and, without a matrix, a mode of more than max_channels channels. The
// minimal feature profile replaces a virtualizer mode by the plain mode of the same layout.
// Returns 0.
ZEP_API int32_t nuv_tvox_output_mode_set(nuv_tvox_state* state, uint32_t mode, uint32_t columns,
                                         const int32_t* matrix);

// Registers the PCM input of the next nuv_tvox_process call and commits pending parameters.
//
// `input` holds `blocks` (1 to 8) blocks per channel; a block is 256 samples up to 48 kHz, 512 up
// to 96 kHz and 1024 above. Its data type is any of the six sample types, and `layout` is the
// nuv_tvox_channel_layout of its channel count. The samples and the table of channel pointers must
// stay valid until the process call returns; everything else is copied. Each of these may be null:
//     mi           steering values to use in place of the instance's own content analysis
//     downmix      stereo downmix levels in place of the standard ones
//     drc          a compression curve for the volume leveler in place of its own
//     orientation  the listener's head for the advanced virtualizer: a 3 x 3 rotation in Q14, row
//                  by row
//
// Returns the number of channels that the process call will write, or 0 when the input is refused;
// nothing is committed then, and the process call that follows writes nothing. The call waits for a
// running setter only when the layout has changed; otherwise it leaves the commit to a later call.
ZEP_API uint32_t nuv_tvox_prepare(nuv_tvox_state* state, uint32_t blocks, const tqs_buffer* input,
                                  uint32_t layout, const nuv_tvox_mi_metadata* mi,
                                  const nuv_tvox_downmix_config* downmix,
                                  const nuv_tvox_drc_profile* drc, const int32_t* orientation);

// The same for QMF-domain input, at 32, 44.1 and 48 kHz only: 64 bands and 4, 8, ... 32 slots, four
// to a block, none of the three counts above the capacity that `input` states for it. `input`
// itself must stay valid as well.
ZEP_API uint32_t nuv_tvox_prepare_cqmf(nuv_tvox_state* state, const clvec_buffer* input,
                                       uint32_t layout, const nuv_tvox_mi_metadata* mi,
                                       const nuv_tvox_downmix_config* downmix,
                                       const nuv_tvox_drc_profile* drc, const int32_t* orientation);

// Processes the prepared input into `output`, which has the channel count that prepare returned,
// room for as many blocks as the input, and any of the six sample types. `scratch` holds the
// queried number of bytes and keeps nothing between calls. Takes no lock. Returns the steering
// values of the last block. A call with a null argument, or with no block to process (after a
// refused prepare), writes nothing and returns those of no block: 1.0, 1.0, 0, 0 and 1.0.
ZEP_API nuv_tvox_mi_metadata nuv_tvox_process(nuv_tvox_state* state, const tqs_buffer* output,
                                              void* scratch);
