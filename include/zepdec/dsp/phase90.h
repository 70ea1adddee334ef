// Shifts the phase of a real signal by -90 degrees, with a delay of 1280 samples.
//
// An instance lives in three blocks that the caller owns and aligns: the record like a pointer, the
// other two like a float. It is used by one thread at a time.
#pragma once

#include <stdint.h>

#include "zepdec/language.h"

enum tqs_phase90_status ZEP_BASE_INT32 {
    TQS_PHASE90_OK = 0,
    TQS_PHASE90_BAD_BLOCK_SIZE = 2,  // anything but 512, 1024 and 2048
};
ZEP_ENUM_SIZE(tqs_phase90_status, int32_t);

typedef struct tqs_phase90_ctx tqs_phase90_ctx;

// On failure the sizes are 0.
ZEP_API int32_t getRequiredBufferSize_Phase90Hilbert(int32_t block_size, uint32_t* record_bytes,
                                                     uint32_t* work_bytes, uint32_t* history_bytes);

// Sets *handle to a silent instance. On failure it writes nothing. `work` keeps nothing between
// calls.
ZEP_API int32_t init_Phase90Hilbert(tqs_phase90_ctx** handle, int32_t block_size, void* record,
                                    void* work, void* history);

// Replaces one block of samples by the output. Always succeeds.
ZEP_API int32_t process_Phase90Hilbert(tqs_phase90_ctx* shifter, float* samples);

// Returns to silence. Always succeeds.
ZEP_API int32_t reset_Phase90Hilbert(tqs_phase90_ctx* shifter);
