// The header of a frame: syncinfo() and bsi() of AC-3 and E-AC-3. Fields carry the names of the
// syntax elements and hold their codes; one that has a presence flag is valid only when it is set.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frame/format.h"

namespace omc {

// The loudness and heavy compression words of one program.
struct ProgramWords {
    int dialnorm = 0;
    bool compre = false;
    int16_t compr = 0;  // the signed code times 256
};

template <class T>
using PerFrameProgram = std::array<T, kMaxFramePrograms>;

inline constexpr int kDefaultMixLevel = 4;       // -3 dB
inline constexpr int kDefaultLfeMixLevel = 10;   // 0 dB
inline constexpr int kDefaultProgramScale = 51;  // 0 dB
inline constexpr int kMaxHeaderSpans = 12;

// What a record keeps of its last frame where the unpacking of a damaged header stops early.
struct FrameFormat {
    int syncword = 0;
    int crc1 = 0;
    int fscod = 0;
    int fscod2 = 0;      // always 0: reduced sample rates are refused
    int frmsizecod = 0;  // in E-AC-3 only with blkid
    int bsid = 0;
    int numblkscod = 0;
    bool blkid = false;
    int acmod = 0;
    bool lfeon = false;
    int nfchans = 0;  // full-bandwidth channels
    int nchans = 0;   // with the LFE
    int nprogs = 0;   // 2 for dual mono, else 1
};

// The initial values are those that every unpack starts from.
struct bsi_info : FrameFormat {
    int numblks = kMaxBlocks;
    int strmtyp = kIndependentStream;
    int substreamid = 0;
    int frame_size = 0;  // E-AC-3 only, in words; see frame_words()
    bool convsync = true;
    bool chanmape = false;
    int chanmap = 0;  // dependent substreams only; built from acmod and lfeon when not sent

    PerFrameProgram<ProgramWords> program{};

    // Downmix preferences. E-AC-3 derives cmixlev and surmixlev from its Lo/Ro levels.
    int cmixlev = 0;
    int surmixlev = 0;
    bool xbsi1e = false;
    bool mixmdate = false;
    bool dmixmod_valid = false;
    int dmixmod = 0;
    bool mix_levels_valid = false;
    int ltrtcmixlev = kDefaultMixLevel;
    int ltrtsurmixlev = kDefaultMixLevel;
    int lorocmixlev = kDefaultMixLevel;
    int lorosurmixlev = kDefaultMixLevel;
    bool lfemixlevcode = false;
    int lfemixlevcod = kDefaultLfeMixLevel;

    // Informational metadata.
    bool infomdate = false;
    int bsmod = 0;
    bool karaoke = false;
    bool copyrightb = true;
    bool origbs = true;
    bool dsurmod_valid = false;
    int dsurmod = 0;
    bool xbsi2e = false;
    bool dsurexmod_valid = false;
    int dsurexmod = 0;
    bool dheadphonmod_valid = false;
    int dheadphonmod = 0;
    int xbsi2 = 0;
    int encinfo = 0;
    int sourcefscod = 0;
    PerFrameProgram<bool> langcode{};
    PerFrameProgram<int> langcod{};
    PerFrameProgram<bool> audprodie{};
    PerFrameProgram<int> mixlevel{};
    PerFrameProgram<int> roomtyp{};
    PerFrameProgram<bool> adconvtyp_valid{};
    PerFrameProgram<int> adconvtyp{};
    bool timecod1e = false;
    int timecod1 = 0;
    bool timecod2e = false;
    int timecod2 = 0;

    // How to mix this program with another (E-AC-3).
    PerFrameProgram<bool> pgmscle{};
    PerFrameProgram<int> pgmscl{kDefaultProgramScale, kDefaultProgramScale};
    bool extpgmscle = false;
    int extpgmscl = kDefaultProgramScale;
    int mixdef = 0;
    int mixdeflen = 0;
    std::array<uint8_t, 33> mixdata{};  // mixdeflen + 2 bytes of mixdef 3, as sent
    bool mixdata2e = false;
    bool premix_valid = false;
    int premixcmpsel = 0;
    int drcsrc = 0;
    int premixcmpscl = 0;
    bool extpgmlscle = false;
    int extpgmlscl = 0;
    bool extpgmcscle = false;
    int extpgmcscl = 0;
    bool extpgmrscle = false;
    int extpgmrscl = 0;
    bool extpgmlsscle = false;
    int extpgmlsscl = 0;
    bool extpgmrsscle = false;
    int extpgmrsscl = 0;
    bool extpgmlfescle = false;
    int extpgmlfescl = 0;
    bool dmixscle = false;
    int dmixscl = 0;
    bool addche = false;
    bool extpgmaux1scle = false;
    int extpgmaux1scl = 0;
    bool extpgmaux2scle = false;
    int extpgmaux2scl = 0;
    bool mixdata3e = false;
    int spchdat = 0;
    bool addspchdate = false;
    int spchdat1 = 0;
    int spchan1att = 0;
    bool addspchdat1e = false;
    int spchdat2 = 0;
    int spchan2att = 0;
    PerFrameProgram<bool> paninfoe_read{};
    PerFrameProgram<bool> paninfoe{};
    PerFrameProgram<int> panmean{};
    PerFrameProgram<int> paninfo{};
    bool frmmixcfginfoe = false;
    bool blkmixcfginfoe = false;  // of the last block
    std::array<bool, kMaxBlocks> blkmixcfginfo_valid{};
    std::array<int, kMaxBlocks> blkmixcfginfo{};

    bool addbsie = false;
    int addbsil = 0;
    std::array<uint8_t, 64> addbsi{};  // addbsil + 1 bytes

    // The groups of fields that may be edited without touching the audio, in stream order.
    int span_count = 0;
    std::array<BitSpan, kMaxHeaderSpans> spans{};

    bool is_eac3() const { return is_eac3_bsid(bsid); }

    // The size of the frame in either syntax; 0 when the header holds no valid one.
    int frame_words() const
    {
        if (is_eac3()) return frame_size;
        const bool is_valid = fscod < kSampleRateCodes && frmsizecod < kFrameSizeCodes;
        return is_valid ? zep_omc_int_gbl_frmsizetab[fscod][frmsizecod] : 0;
    }

    // In Hz; 0 when the header holds no valid one.
    int sample_rate() const
    {
        return fscod < kSampleRateCodes ? zep_omc_int_gbl_sampratetab[fscod] : 0;
    }
};

// Returns everything but the FrameFormat to its initial value.
void zep_omc_int_bsid_frminit(bsi_info& bsi);

// Unpacks the header of either syntax from a cursor at the sync word, and leaves the cursor behind
// it. The result is kOk, an error of the bit stream information, or kWarnMixDataOverrun.
int zep_omc_int_bsid_unp(bs_cursor& cursor, bsi_info& bsi);

// The same for one syntax, into a record that has been reset.
int zep_omc_int_bsid_unpze(bs_cursor& cursor, bsi_info& bsi);
int zep_omc_int_bsid_unpzep(bs_cursor& cursor, bsi_info& bsi);

// Peeks at the bsid of the frame at the cursor. It is delivered also with kErrBsid.
int zep_omc_int_bsid_getbsid(bs_cursor cursor, int& bsid);

// Peeks at the size in words (0 on an error), and stores the fields that it follows from.
int zep_omc_int_bsid_getfrmsize(bs_cursor cursor, bsi_info& bsi, int& frame_words);

}  // namespace omc
