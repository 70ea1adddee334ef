// Queries about the current time slice. They hold from the call that completes or decodes it until
// the next zepi_omc_addbytes on its input. Fields named after a bitstream element hold its code.
// Every query returns ERR_ARGUMENT for a null pointer, and a refusal leaves the record as it was.
#pragma once

#include <stdint.h>

#include "zepdec/decoder/output.h"
#include "zepdec/language.h"

ZEP_CONSTANT(int, ZEPI_OMC_MAX_PROGRAMS, 8);
// The independent substream, then the dependent ones by their id.
ZEP_CONSTANT(int, ZEPI_OMC_FRAMES_PER_PROGRAM, 9);

typedef struct omc_frame_mdat omc_frame_mdat;
struct omc_frame_mdat {
    uint32_t frm_present;
    int32_t state;  // -1 absent, 0 good, 1 the first or only CRC failed, 2 the second
    // Bits 8..10 input, 6..7 stream type, 3..5 program, 0..2 dependent substream.
    uint32_t frm_id;
    uint32_t minbsi_valid;  // 1: the rest is filled in
    int32_t strmtyp;
    int32_t substreamid;
    int32_t frame_words;
    int32_t fscod;
    int32_t fscod2;
    int32_t numblkscod;
    int32_t acmod;
    int32_t lfeon;
    int32_t bsid;
    int32_t chanmap;
    int32_t dialnorm;
    int32_t dialnorm2;  // -1 unless dual mono
    int32_t bsmod;
};

typedef struct omc_program_mdat omc_program_mdat;
struct omc_program_mdat {
    uint32_t present;
    uint32_t chanmap;    // of all its substreams
    uint32_t data_rate;  // in kbit/s, of its last sound substream alone
    uint32_t num_dependent;
    omc_frame_mdat frames[ZEPI_OMC_FRAMES_PER_PROGRAM];
};

typedef struct omc_timeslice_mdat omc_timeslice_mdat;
struct omc_timeslice_mdat {
    uint32_t data_rate;  // the sum over the programs
    uint32_t num_programs;
    // Those of `programs` that are present, in order; then null.
    omc_frame_mdat* frames[ZEPI_OMC_MAX_PROGRAMS * ZEPI_OMC_FRAMES_PER_PROGRAM];
    omc_program_mdat programs[ZEPI_OMC_MAX_PROGRAMS];
};

// Results: OK; ERR_ARGUMENT for an input other than 0 and 1; ERR_MDAT_INVALID_SLICE;
// ERR_MDAT_NOT_KEPT while the input is idle; ERR_MDAT_COLLECTING.
ZEP_API int32_t zepi_omc_gettimeslice_mdat(const omc_ctx* instance, int32_t input,
                                           omc_timeslice_mdat* record);

// An element that the frame does not carry is -1. Pairs are for the two channels of dual mono.
typedef struct omc_bsi_mdat omc_bsi_mdat;
struct omc_bsi_mdat {
    int32_t fscod, frmsizecod, bsid, bsmod, acmod, lfeon, cmixlev, surmixlev, dsurmod;
    int32_t dialnorm[2], compre[2];
    int32_t compr[2];  // the signed code times 256
    int32_t langcode[2], langcod[2], audprodie[2], mixlevel[2], roomtyp[2];
    int32_t copyrightb, origbs, timecod1e, timecod1, timecod2e, timecod2;
    int32_t xbsi1e, dmixmod, ltrtcmixlev, ltrtsurmixlev, lorocmixlev, lorosurmixlev;
    int32_t xbsi2e, dsurexmod, dheadphonmod, adconvtyp[2], xbsi2, encinfo;
    int32_t addbsie, addbsil;
    uint8_t addbsi[64];  // addbsil + 1 bytes, then zeros

    int32_t strmtyp, substreamid;  // 0 for AC-3
    int32_t frmsiz, fscod2;
    int32_t numblkscod;  // 3 for AC-3
    int32_t chanmape, chanmap, mixmdate, lfemixlevcode, lfemixlevcod;
    int32_t pgmscle[2], pgmscl[2], extpgmscle, extpgmscl, mixdef, mixdeflen;
    uint8_t mixdata[36];  // mixdeflen + 2 bytes, then zeros

    int32_t mixdata2e, premixcmpsel, drcsrc, premixcmpscl;
    int32_t extpgmlscle, extpgmlscl, extpgmcscle, extpgmcscl, extpgmrscle, extpgmrscl;
    int32_t extpgmlsscle, extpgmlsscl, extpgmrsscle, extpgmrsscl, extpgmlfescle, extpgmlfescl;
    int32_t dmixscle, dmixscl, addche, extpgmaux1scle, extpgmaux1scl, extpgmaux2scle, extpgmaux2scl;
    int32_t mixdata3e, spchdat, addspchdate, spchdat1, spchan1att;
    int32_t addspchdat1e, spchdat2, spchan2att;
    int32_t paninfoe[2], panmean[2], paninfo[2], frmmixcfginfoe, blkmixcfginfo[6];
    int32_t infomdate, sourcefscod, convsync, blkid;
};

// Here too an element that the block does not carry is -1.
typedef struct omc_audblk_mdat omc_audblk_mdat;
struct omc_audblk_mdat {
    uint32_t dynrnge;
    int32_t dynrng2e;
    int32_t dynrng;  // the signed code times 256
    int32_t dynrng2;
    uint32_t skipflde;  // 1 for AC-3
    int32_t skiple;
    int32_t skipl;
    uint8_t skipfld[512];  // skipl bytes, then zeros
};

typedef struct omc_auxdata_mdat omc_auxdata_mdat;
struct omc_auxdata_mdat {
    uint32_t present;
    int32_t auxdatal;       // in bits; -1 without auxiliary data
    uint8_t auxdata[2048];  // in stream order, from the top bit of the first byte
};

enum zepi_omc_mdat_kind ZEP_BASE_UINT32 {
    ZEPI_OMC_MDAT_BSI = 0,      // an omc_bsi_mdat
    ZEPI_OMC_MDAT_AUDBLK = 1,   // an omc_audblk_mdat for each block, so up to six
    ZEPI_OMC_MDAT_AUXDATA = 2,  // an omc_auxdata_mdat
};
ZEP_ENUM_SIZE(zepi_omc_mdat_kind, uint32_t);

// `frame_id` is a frm_id. Results: OK; ERR_MDAT_KIND; ERR_UNAVAILABLE for an id that names no slot;
// ERR_MDAT_NO_FRAME; ERR_MDAT_CRC; ERR_MDAT_NOT_KEPT for a frame of a substream that is not
// selected or, for audio blocks, not decoded yet; ERR_MDAT_CONVERTING for audio blocks, which the
// re-encoder rewrites; ERR_FRAME_BUFFER.
ZEP_API int32_t zepi_omc_getframe_mdat(const omc_ctx* instance, uint32_t frame_id, uint32_t kind,
                                       void* record);

ZEP_CONSTANT(uint32_t, ZEPI_OMC_MAX_EMDF_BYTES, 3065);

// The payloads that go with an output, their offsets moved by the decoder's latency: an EMDF
// container from emdf_version on, followed by 32 bytes of protection.
typedef struct omc_pymora_mdat omc_pymora_mdat;
struct omc_pymora_mdat {
    uint32_t size;
    uint8_t data[3068];
    uint32_t status;  // a zepi_omc_emdf_status; the rest is written only with PRODUCED
};

// `extractor` is a zepi_omc_extractor. Results: OK; ERR_MDAT_EXTRACTOR; ERR_UNAVAILABLE, with the
// size written, for more than ZEPI_OMC_MAX_EMDF_BYTES.
ZEP_API int32_t zepi_omc_get_pymora_mdat(const omc_ctx* instance, int32_t extractor,
                                         omc_pymora_mdat* record);

// Extracts the EMDF metadata of the watched frame of input 0 (ZEPI_OMC_CTL_WATCH_ID) without
// decoding audio, for zepi_omc_get_pymora_mdat of the main extractor. Once a time slice is
// complete, the watched frame of independent substream 0 is the one that begins the next slice. A
// watched dependent substream is that of program 0. Writes quick_status, and pym_status or status
// when there is no such frame. With dual input it finds nothing. Returns OK.
ZEP_API int32_t zepi_omc_pymoraquickaccess(omc_ctx* instance, omc_out_params* out);
