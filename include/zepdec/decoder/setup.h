// Sizing, opening and closing a decoder-converter instance.
#pragma once

#include <stdint.h>

#include "zepdec/language.h"

// The instance. It lies at the start of the static block, so a pointer to that block is its handle.
typedef struct omc_ctx omc_ctx;

ZEP_CONSTANT(int, ZEPI_OMC_MAX_OUTPUTS, 8);
// The one layout that objects can be rendered to: L R C LFE Ls Rs and two height channels.
ZEP_CONSTANT(int32_t, ZEPI_OMC_OBJECT_CONFIG_5_1_2, 8536);

enum zepi_omc_process_mode ZEP_BASE_INT32 {
    ZEPI_OMC_MODE_DECODE = 0,
    ZEPI_OMC_MODE_CONVERT = 1,  // to AC-3
    ZEPI_OMC_MODE_DECODE_AND_CONVERT = 2,
    ZEPI_OMC_MODE_OBJECTS_PCM = 3,
    ZEPI_OMC_MODE_OBJECTS_QMF = 4,
    ZEPI_OMC_MODE_RENDERED_PCM = 5,  // reserved: no instance can run it
    ZEPI_OMC_MODE_RENDERED_QMF = 6,
};
ZEP_ENUM_SIZE(zepi_omc_process_mode, int32_t);

enum zepi_omc_object_mode ZEP_BASE_INT32 {
    ZEPI_OMC_OBJECTS_OFF = 0,
    ZEPI_OMC_OBJECTS_AS_PCM = 1,
    ZEPI_OMC_OBJECTS_AS_QMF = 2,
};
ZEP_ENUM_SIZE(zepi_omc_object_mode, int32_t);

// The decoder-converter's own version: 1.11.4 in the numbers, which the client's banner shows, and
// "1.16.1" in version_text. Neither is the package's version, which zepdec_version() gives
// (zepdec/version.h).
typedef struct omc_version omc_version;
struct omc_version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
    uint32_t update;
    const char* banner;  // a constant text
    uint32_t latency;    // in samples
    uint32_t reserved[2];
    char optimisation_text[33];
    char version_text[11];
    char compiler_text[129];
};

// A configuration by its modules.
typedef struct omc_query_params omc_query_params;
struct omc_query_params {
    // 0..8 PCM outputs: first those of the main program, then those of the associated one.
    int32_t num_outputs;
    int32_t num_main_outputs;
    // 1..6. Output 0 may have 7 or 8, which lets it play a dependent substream.
    int32_t max_channels[ZEPI_OMC_MAX_OUTPUTS];
    int32_t ac3_output;  // nonzero: with the AC-3 re-encoder
    int32_t reserved;
    int32_t object_mode;  // a zepi_omc_object_mode
    // Nonzero: room to keep one more frame for zepi_omc_pymoraquickaccess, which then also works
    // without PCM outputs.
    int32_t mdat_slot;
    int32_t mixer;  // nonzero: with the mixer of zepi_omc_do_mixing
};

// A configuration by its process mode. Fields of the same name are those of omc_query_params.
typedef struct omc_init_params omc_init_params;
struct omc_init_params {
    int32_t num_outputs;
    int32_t num_main_outputs;
    int32_t max_channels[ZEPI_OMC_MAX_OUTPUTS];
    int32_t mdat_slot;
    int32_t mixer;
    int32_t process_mode;      // a zepi_omc_process_mode
    int32_t dual_input;        // 1: the associated program comes from input 1
    int32_t assoc_decorr_off;  // nonzero: the associated outputs have no decorrelator
    int32_t assoc_mdat_off;    // nonzero: the associated program has no EMDF extractor
    int32_t object_config;     // ZEPI_OMC_OBJECT_CONFIG_5_1_2 for rendering, else 0
};

// In bytes. Every block must start on a 32-byte boundary, whatever its size: allocate each 31
// bytes larger and pass its first 32-byte boundary, as the decoder client does.
typedef struct omc_mem_sizes omc_mem_sizes;
struct omc_mem_sizes {
    uint64_t omcStatic;
    // Holds nothing between calls. It is 31 bytes larger than the instance uses, and that slack
    // does not let its start lie off a boundary.
    uint64_t omcDynamic;
    uint64_t outputBuffers;    // all PCM outputs, or the object output
    uint64_t zeOutputBuffers;  // the AC-3 frame
};

// The latency is that of `object_mode`: 288, 1473 or (for any other value) 1184. Returns OK, or
// ERR_ARGUMENT for a null record.
ZEP_API int32_t zepi_omc_query(omc_version* version, int32_t object_mode);

// Results: OK; ERR_ARGUMENT for a count out of range, no output of any kind, the reserved process
// mode, or rendering without object_config; ERR_OBJECT_OUTPUTS; ERR_OBJECT_SETUP,
// ERR_EXTRACTOR_SETUP or ERR_LOUDNESS_SETUP when that module refuses.
ZEP_API int32_t zepi_omc_query_mem(const omc_query_params* params, omc_mem_sizes* sizes);
ZEP_API int32_t zepi_omc_query_init_mem(const omc_init_params* params, omc_mem_sizes* sizes);

// Builds an instance in blocks of the queried sizes, which may have any contents and must stay
// where they are until close. It starts in ZEPI_OMC_MODE_DECODE_AND_CONVERT, or in the unrendered
// mode of its object_mode. Results: those of the size query, ERR_ARGUMENT for a null pointer, and
// ERR_ALIGNMENT for a block off its boundary. Both blocks are left as they were unless every
// argument passes these checks.
ZEP_API int32_t zepi_omc_open(const omc_query_params* params, void* static_memory,
                              void* dynamic_memory);

// The same, starting in the given process mode. It also returns what setting that mode and
// dual_input as process parameters would.
ZEP_API int32_t zepi_omc_init(const omc_init_params* params, void* static_memory,
                              void* dynamic_memory);

// The caller frees the blocks afterwards. Returns OK.
ZEP_API int32_t zepi_omc_close(omc_ctx* instance);

// Both return ERR_NO_DEBUG.
ZEP_API int32_t zepi_omc_opendebug(void);
ZEP_API int32_t zepi_omc_closedebug(void);
