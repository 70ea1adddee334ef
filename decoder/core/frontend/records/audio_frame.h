// What holds for all blocks of a frame: audfrm() of E-AC-3, and the marks of the frame's end.
#pragma once

#include <array>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frame/format.h"

namespace omc {

template <class T>
using PerBlock = std::array<T, kMaxBlocks>;
template <class T>
using PerFullChannel = std::array<T, kMaxFullChannels>;
// In coded order, so the LFE has the index nfchans.
template <class T>
using PerCodedChannel = std::array<T, kMaxCodedChannels>;

enum ExponentStrategy : int { kExpReuse, kExpD15, kExpD25, kExpD45 };

// The strategies of six blocks, by frame-level code. Bits 4..0 of the code say whether blocks 1..5
// bring new exponents, and the longer a set lives the finer it is.
inline constexpr auto zep_omc_int_afm_expstrtab = [] {
    std::array<PerBlock<ExponentStrategy>, 32> table{};
    for (int code = 0; code < 32; ++code) {
        int lifetime = 0;
        for (int block = kMaxBlocks - 1; block >= 0; --block) {
            ++lifetime;
            if (block > 0 && (code >> (kMaxBlocks - 1 - block) & 1) == 0) continue;
            table[code][block] = lifetime == 1 ? kExpD45 : lifetime <= 3 ? kExpD25 : kExpD15;
            lifetime = 0;
        }
    }
    return table;
}();

enum SnrOffsetStrategy : int { kSnrPerFrame, kSnrPerBlock, kSnrPerChannel };

struct audfrm_rec {
    bool expstre = false;  // strategies are sent per block, not as frame-level codes
    bool ahte = false;
    int snroffststr = 0;
    bool transproce = false;
    bool blkswe = false;
    bool dithflage = false;
    bool bamode = false;
    bool frmfgaincode = false;
    bool dbaflde = false;
    bool skipflde = false;
    bool spxattene = false;
    bool blkstrtinfoe = false;

    PerBlock<bool> cplstre{};
    PerBlock<bool> cplinu{};
    // The per-block strategies are filled in also where they come from frame-level codes.
    PerBlock<int> cplexpstr{};
    PerBlock<PerFullChannel<int>> chexpstr{};
    PerBlock<int> lfeexpstr{};
    int frmcplexpstr = 0;
    PerFullChannel<int> frmchexpstr{};
    bool convexpstre = false;
    PerFullChannel<int> convexpstr{};

    bool cplahtinu = false;
    PerCodedChannel<bool> chahtinu{};
    int frmcsnroffst = 0;
    int frmfsnroffst = 0;
    PerFullChannel<bool> chintransproc{};
    PerFullChannel<int> transprocloc{};
    PerFullChannel<int> transproclen{};
    PerFullChannel<bool> chinspxatten{};
    PerFullChannel<int> spxattencod{};

    // Set while the first transmission is still to come, which has no presence flag.
    PerFullChannel<bool> firstcplcos{};
    bool firstcplleak = false;

    // Bits that may be edited without touching the audio. The last two hold for AC-3 too.
    BitSpan skipflde_span;    // that one bit
    BitSpan aux_span;         // from the end of the audio to auxdatae
    BitSpan final_bits_span;  // from there to the end of the frame
};

}  // namespace omc
