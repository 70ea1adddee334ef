// The result codes of the decoder-converter. Each function lists those that it can return.
#pragma once

#include <stdint.h>
#include "zepdec/language.h"

enum zepi_omc_result ZEP_BASE_INT32 {
    ZEPI_OMC_OK = 0,
    ZEPI_OMC_ERR_BAD_FRAME = 1001,  // an unsupported header, or a frame that could not be opened
    ZEPI_OMC_ERR_NO_DEBUG = 1002,
    // An unknown or read-only parameter, or a setting that the opened modules cannot serve.
    ZEPI_OMC_ERR_UNSUPPORTED = 1003,
    ZEPI_OMC_ERR_ARGUMENT = 1004,  // out of range, or a missing pointer
    ZEPI_OMC_ERR_VALUE_SIZE = 1005,
    ZEPI_OMC_ERR_FRAME_BUFFER = 1007,  // a frame is not all there
    // No such item, or no room for it. As the status of an output: the frame could not be decoded.
    ZEPI_OMC_ERR_UNAVAILABLE = 1010,
    ZEPI_OMC_ERR_INVALID_SLICE = 1011,
    ZEPI_OMC_ERR_INCONSISTENT_PROGRAMS = 1012,  // they differ in sample rate or frame length
    ZEPI_OMC_ERR_MISSING_PROGRAM = 1013,

    // Of the metadata queries.
    ZEPI_OMC_ERR_MDAT_NO_FRAME = 1019,
    ZEPI_OMC_ERR_MDAT_NOT_KEPT = 1020,  // no time slice, or a frame that is not being decoded
    ZEPI_OMC_ERR_MDAT_CRC = 1021,
    ZEPI_OMC_ERR_MDAT_INVALID_SLICE = 1022,
    ZEPI_OMC_ERR_MDAT_COLLECTING = 1023,
    ZEPI_OMC_ERR_MDAT_KIND = 1024,
    ZEPI_OMC_ERR_MDAT_EXTRACTOR = 1026,
    ZEPI_OMC_ERR_MDAT_CONVERTING = 1030,

    ZEPI_OMC_ERR_ALIGNMENT = 1025,  // a block or buffer does not start on a 32-byte boundary
    ZEPI_OMC_ERR_EXTRACTOR_SETUP = 1028,
    ZEPI_OMC_ERR_LOUDNESS_SETUP = 1029,
    ZEPI_OMC_ERR_OBJECT_SETUP = 1031,
    // Objects need one main output of eight channels, and no other output.
    ZEPI_OMC_ERR_OBJECT_OUTPUTS = 1032,
    ZEPI_OMC_ERR_NOTHING_TO_MIX = 1033,
    ZEPI_OMC_ERR_MIXER = 1034,
    ZEPI_OMC_ERR_MIXER_OUTPUT_MODE = 1035,
    ZEPI_OMC_ERR_DATA_TYPE = 1036,

    // The mixing data of a frame overran their length. The frame is used all the same.
    ZEPI_OMC_WARN_HEADER = 2001,
};
ZEP_ENUM_SIZE(zepi_omc_result, int32_t);
