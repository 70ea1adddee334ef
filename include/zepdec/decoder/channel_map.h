// Channel maps: sets of loudspeakers, with the bits of chanmap in ETSI TS 102 366, E.1.3.1.8.
#pragma once

#include <stdint.h>
#include "zepdec/language.h"

enum zepi_omc_channel_bit ZEP_BASE_INT32 {
    ZEPI_OMC_CH_L = 0x8000,
    ZEPI_OMC_CH_C = 0x4000,
    ZEPI_OMC_CH_R = 0x2000,
    ZEPI_OMC_CH_LS = 0x1000,
    ZEPI_OMC_CH_RS = 0x0800,
    ZEPI_OMC_CH_LC_RC = 0x0400,
    ZEPI_OMC_CH_LRS_RRS = 0x0200,
    ZEPI_OMC_CH_CS = 0x0100,
    ZEPI_OMC_CH_TS = 0x0080,
    ZEPI_OMC_CH_LSD_RSD = 0x0040,
    ZEPI_OMC_CH_LW_RW = 0x0020,
    ZEPI_OMC_CH_VHL_VHR = 0x0010,
    ZEPI_OMC_CH_VHC = 0x0008,
    ZEPI_OMC_CH_LTS_RTS = 0x0004,
    ZEPI_OMC_CH_LFE2 = 0x0002,
    ZEPI_OMC_CH_LFE = 0x0001,

    ZEPI_OMC_CH_BEYOND_5_1 = 0x07FE,
};
ZEP_ENUM_SIZE(zepi_omc_channel_bit, int32_t);
