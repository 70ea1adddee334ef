// The decoder-converter: decodes AC-3 and E-AC-3 byte streams to PCM or to objects, mixes an
// associated program into the main one, converts E-AC-3 to AC-3, and reports metadata.
//
// Life cycle
//     zepi_omc_query_init_mem -> allocate -> zepi_omc_init -> set parameters
//     repeat: zepi_omc_addbytes until a time slice is complete, then zepi_omc_processtimeslice,
//             and as wanted zepi_omc_do_mixing and the metadata queries
//     at the end of the stream: zepi_omc_timeslicecomplete, zepi_omc_processtimeslice, then
//             zepi_omc_ringout and zepi_omc_processtimeslice as often as the output needs
//     zepi_omc_close -> free
// A time slice is one frame of independent substream 0 and the frames of all other substreams that
// follow it: 256, 512, 768 or 1536 samples.
//
// The library allocates nothing, logs nothing and takes no lock. An instance serves one call at a
// time. Results are values of zepi_omc_result, named here without their prefix.
#pragma once

#include <stdint.h>

#include "zepdec/decoder/channel_map.h"
#include "zepdec/decoder/metadata.h"
#include "zepdec/decoder/output.h"
#include "zepdec/decoder/parameters.h"
#include "zepdec/decoder/results.h"
#include "zepdec/decoder/setup.h"
#include "zepdec/export.h"

// Takes stream bytes for input 0 or, with dual input, 1. They may be cut anywhere and be in either
// 16-bit byte order; anything between frames is skipped.
//
// The call stops behind the first frame of the next time slice and sets `complete` to 1. Process
// the slice then, because the next call on this input discards it. Whatever the result, go on with
// the bytes from `consumed`, except after ERR_ARGUMENT, which writes neither `consumed` nor
// `complete`.
//
// Results: OK; WARN_HEADER; ERR_ARGUMENT; ERR_INVALID_SLICE when substreams repeat or are out of
// order, the frame length changes within a set of six blocks, or a damaged frame cannot be placed;
// ERR_BAD_FRAME, which drops the header or frame; ERR_UNAVAILABLE when all frame buffers are in
// use, or on input 1 without dual input. With that, `consumed` may stay 0 however often the call is
// repeated.
ZEP_API int32_t zepi_omc_addbytes(omc_ctx* instance, const uint8_t* bytes, int32_t length,
                                  int32_t input, int32_t* consumed, int32_t* complete);

// Ends the stream on an input: the frames received so far make up the last time slice, if any.
// Frames that fail their CRC at the start of a stream play once a sound frame has vouched for
// them. Where that frame is among the stream's last, they may still fill more slices than one:
// called again after each is processed, it completes the next, until one comes out without audio
// blocks.
// Results: OK; ERR_ARGUMENT; ERR_FRAME_BUFFER when a frame of the slice was incomplete.
ZEP_API int32_t zepi_omc_timeslicecomplete(omc_ctx* instance, int32_t input);

// After the last time slice of a stream has been processed: completes a slice that repeats its
// frames as lost ones, without their sound. Processed, it plays out what the decoder still holds
// of the stream, the first `latency` samples (zepi_omc_query) of it, and silence after that; call
// again for as much more silence as is wanted. Results: OK; ERR_ARGUMENT; ERR_INVALID_SLICE
// when no processed slice is there to repeat, such as before the first one or after new input.
ZEP_API int32_t zepi_omc_ringout(omc_ctx* instance, int32_t input);

// Decodes the complete time slice into the buffers that `out` names, and fills in the rest of it.
// They may be other ones in every call.
//
// Trouble with the stream shows in `status` and `frame_status`, with the result OK. Any other
// result means that the slice is dropped: ERR_ARGUMENT for a missing buffer or an unknown data
// type; ERR_DATA_TYPE for 64-bit samples; ERR_ALIGNMENT; ERR_UNSUPPORTED for objects unless output
// 0 has ZEPI_OMC_OUTMODE_AS_CODED and its LFE on. Unless `instance` or `out` is null, a refusal
// still moves the input past the slice: the call that follows decodes the next slice, not this one.
ZEP_API int32_t zepi_omc_processtimeslice(omc_ctx* instance, omc_out_params* out);

// Mixes the first associated output into output 0 and limits the sum, which delays it by 288
// samples. An instance with a mixer needs this call after every zepi_omc_processtimeslice, with the
// same record: until then both outputs are floats, and only output 0 gets its own data type back.
//
// Results: OK; ERR_ARGUMENT; ERR_NOTHING_TO_MIX without a mixer or a written output 0; ERR_MIXER
// when the two layouts do not go together, which leaves the main program alone in the output.
ZEP_API int32_t zepi_omc_do_mixing(omc_ctx* instance, omc_out_params* out);
