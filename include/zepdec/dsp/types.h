// The sample and buffer types in which the three libraries exchange audio.
#pragma once

#include <stdint.h>
#include "zepdec/language.h"

// One complex sample. A complex vector of n values is 2n floats, interleaved.
typedef struct tqs_cplx tqs_cplx;
struct tqs_cplx {
    float re;
    float im;
};

// Values of tqs_buffer::data_type. Each interface says which of them it accepts.
enum tqs_data_type ZEP_BASE_UINT32 {
    TQS_DATA_BYTES = 1,   // a metadata payload
    TQS_DATA_AC3 = 2,     // an AC-3 frame
    TQS_DATA_NATIVE = 3,  // float, the libraries' own sample type; full scale is 1
    TQS_DATA_INT16 = 4,   // Q15
    TQS_DATA_INT32 = 5,   // Q31
    TQS_DATA_INT64 = 6,   // Q31 in the low half of a 64-bit word
    TQS_DATA_FLOAT = 7,
    TQS_DATA_DOUBLE = 8,
};
ZEP_ENUM_SIZE(tqs_data_type, uint32_t);

// Multichannel PCM in memory that the descriptor does not own. Sample i of channel c is element
// i * stride of data[c]: planar audio has stride 1, interleaved audio the number of channels.
typedef struct tqs_buffer tqs_buffer;
struct tqs_buffer {
    uint32_t channel_count;
    uint64_t stride;
    uint32_t data_type;  // a tqs_data_type
    void** data;
};

// Multichannel sub-band audio in memory that the descriptor does not own: data[channel][slot] is
// a vector of band_count values. The capacities bound the three counts.
typedef struct clvec_buffer clvec_buffer;
struct clvec_buffer {
    uint32_t channel_count;
    uint32_t slot_count;
    uint32_t band_count;
    tqs_cplx*** data;
    uint32_t channel_capacity;
    uint32_t slot_capacity;
    uint32_t band_capacity;
};
