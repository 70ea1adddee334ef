// The decoder client: the three calls through which a codec component decodes an AC-3 or E-AC-3
// byte stream. It owns a decoder-converter instance (zepdec/decoder.h) and all of its memory.
//
// Life cycle
//     zepdec_open -> any number of zepdec_process -> zepdec_close, all with the same ZepdecConfig.
// zepdec_open allocates the context and the decoder's blocks on the heap; zepdec_process and
// zepdec_close allocate nothing, and the libraries below (zepdec/decoder.h, zepdec/postproc.h,
// zepdec/dsp) only use memory that their caller gives them. A context takes no lock and serves
// one call at a time; separate contexts may run on separate threads at once.
//
// Log
//     Messages go to the platform's log at the level of the system property
//     persist.vendor.korva.loglevel: errors and warnings always, information from 1, debug from 2,
//     the rest from 3 and 4. Unset, a device's level is 2 and a host's is 0. On a host the stand-in
//     takes properties from the environment, as in
//     ZEPDEC_PROPERTIES="persist.vendor.korva.loglevel=2"; on a device, setting the property to 0
//     quiets all but warnings and errors.
//
// Object mode (jocMode 1)
//     Every stream leaves in the QMF domain at 1/16 of its level: rendered to 5.1.2 if it carries
//     objects, else as its channel bed. The first 32-byte boundary of outputMem holds eight channel
//     pointers (a tqs_cplx** each); a channel has four slots of 64 bands per 256 samples.
// Channel mode (jocMode 0)
//     Interleaved 16-bit PCM in the order L R C LFE Ls Rs Lb Rb, with 2, 6 or 8 channels by
//     maxOutputChans and the stream. Set `reconfigure` for the layout, stereoMode and drcMode to
//     be applied; until then the decoder runs on its defaults: eight channels, of which L and R
//     carry a stereo downmix and LFE the stream's LFE, the rest silence, all in the heavy
//     compression of drcMode 6, which lifts the programme by 6 dB (a peak limiter keeps it within
//     full scale). A reconfiguration with drcMode 0 and maxOutputChans 2 plays the same downmix
//     6 dB lower, in two channels.
#pragma once

#include <stdint.h>

#include "zepdec/language.h"

// The exchange record, which the caller owns and zero-fills before it sets its fields.
typedef struct ZepdecConfig ZepdecConfig;
struct ZepdecConfig {
    // The decoder's blocks as allocated, from open to close. The caller only reads the first.
    void* outputMem;
    void* staticMem;
    void* dynamicMem;

    // In, for every call. The output has room for 8 x 1536 samples; object mode does not use it.
    const uint8_t* inputBuffer;
    int16_t* outputBuffer;

    // In, for channel mode: values of ZEPI_OMC_OUTCTL_STEREOMODE_ID and ZEPI_OMC_OUTCTL_DRCMODE_ID.
    int32_t stereoMode;
    int32_t drcMode;
    // In: 1 applies those two, maxOutputChans and jocForceDownmixMode before the next time slice is
    // decoded. The client then sets it to 0.
    int32_t reconfigure;

    // In: the bytes at inputBuffer.
    int32_t inputBufferLength;
    // In and out: each call adds the bytes that it consumed. A caller may set it to 0 before each
    // call, or let it count across calls up to INT32_MAX.
    int32_t inputBufferUsedLength;

    // Out, with ZEPDEC_OK: the sample rate in Hz and the length of the time slice, both of this
    // slice: a stream may change them from one slice to the next, as it may its channels.
    int32_t samplingRate;
    int32_t frameLengthSamplesPerChannel;
    // Out, from open: in samples.
    uint32_t decoderLatency;
    // Out, with ZEPDEC_OK: the channels of the output.
    int32_t nrChans;

    // In, for channel mode: 6 allows 5.1, 8 also 7.1, and any other value gives stereo.
    int32_t maxOutputChans;
    // In, for open and unchanged afterwards: 1 for object mode, 0 for channel mode.
    uint32_t jocMode;
    // In, for object mode: 1 plays the channel bed even when the stream carries objects.
    uint32_t jocForceDownmixMode;

    // Out, with ZEPDEC_OK: 1 when the output is objects rendered to 5.1.2.
    uint32_t qmfOutput;
    // Out, with ZEPDEC_OK: -1 without loudness metadata. With it, the dynamic range profile 0..5 of
    // the stream's program information, or 1 if that names none.
    int32_t loudnessProfile;
    // Out, with ZEPDEC_OK: 1 when zepdec_end_stream played out what the decoder held back, 0 for a
    // time slice of the stream.
    uint32_t ringsOut;
    // Out, with ZEPDEC_OK: 1 when the slice began with input that an earlier buffer gave, used up
    // before this one: a slice that waited for the next one to begin, or that a damaged start held
    // back.
    uint32_t sliceBegunEarlier;
};

typedef struct ZepdecContext ZepdecContext;

// Only ZEPDEC_OK writes the fields marked "Out, with ZEPDEC_OK" and the output: after any other
// result they and outputBuffer hold what they held before the call.
enum zepdec_status ZEP_BASE_INT32 {
    ZEPDEC_OK = 0,  // a time slice was decoded
    // Refused, with nothing consumed or changed: `config` or `context` is null, inputBufferLength
    // is negative, inputBufferUsedLength is negative or could exceed INT32_MAX by adding
    // inputBufferLength, inputBuffer is null with a length above 0, or outputBuffer is null in
    // channel mode. The log names the argument as this header does.
    ZEPDEC_MISSING_ARGUMENT = 20,
    ZEPDEC_INVALID_BLOCK_COUNT = 50,  // a time slice ended, but gave no audio
    ZEPDEC_INCOMPLETE_FRAME = 60,     // more input is needed
};
ZEP_ENUM_SIZE(zepdec_status, int32_t);

// Returns null on failure, with nothing left to close and the three blocks null: also when
// `jocMode` is neither 0 nor 1.
ZEP_API ZepdecContext* zepdec_open(ZepdecConfig* config);

// Takes input up to the end of one time slice and decodes that; returns a zepdec_status.
//
// The input may be cut anywhere. Whatever the result but ZEPDEC_MISSING_ARGUMENT, call again with
// the bytes that were not consumed. A time slice ends when the first frame of the next one has
// arrived, so the output lags the input by one slice; zepdec_end_stream plays the rest. Damaged
// frames are concealed or dropped, and the decoder's own result codes are only logged.
ZEP_API int32_t zepdec_process(ZepdecConfig* config, ZepdecContext* context);

// After the last input of a stream, plays what is left of it, one time slice a call, with the
// results and outputs of zepdec_process. The first calls decode the stream's last slices: mostly
// one, but more where the end held a frame that a damaged one had hidden, or the frames of a
// damaged start; the first gives ZEPDEC_INVALID_BLOCK_COUNT when it holds no audio. Each further
// call, with ringsOut 1, gives a slice of the stream's format in which the decoder plays out what
// it holds back: the first decoderLatency samples of these slices carry the end of the stream,
// and silence follows; ZEPDEC_INVALID_BLOCK_COUNT when nothing has played. New input to
// zepdec_process starts the next stream.
ZEP_API int32_t zepdec_end_stream(ZepdecConfig* config, ZepdecContext* context);

// Frees the context and the blocks named in `config`. A null context does nothing.
ZEP_API void zepdec_close(ZepdecConfig* config, ZepdecContext* context);
