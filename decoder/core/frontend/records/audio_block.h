// The side information of one audio block.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frontend/records/audio_frame.h"
#include "decoder/core/frontend/records/channel_block.h"

namespace omc {

// Sub-bands from `begin` up to, not including, `end`.
struct SubbandRange {
    int begin = 0;
    int end = 0;

    bool operator==(const SubbandRange&) const = default;
};

inline constexpr int kRematrixBands = 4;

struct mtxd_blk {
    bool rematstr = false;
    std::array<bool, kRematrixBands> rematflg{};
    bool any_flag = false;
    int nrematbd = 0;
};

inline constexpr int kSpxSubbands = 17;
// The extension begins at sub-band 2 at the lowest.
inline constexpr int kMaxSpxBands = kSpxSubbands - 2;

// What noise and the copied signal are scaled with in one band of the extension.
struct SpxBandFactors {
    BlockFloat noise;
    BlockFloat signal;
};
using SpxFactorTable = std::array<SpxBandFactors, kMaxSpxBands>;

struct SpxChannel {
    bool chinspx = false;
    bool spxcoe = false;
    int spxblnd = 0;    // in Q15: the code times 1024
    int mstrspxco = 0;  // as an exponent: the code times 3
    std::array<BlockFloat, kMaxSpxBands> coordinates{};
    uint16_t* noise_state = nullptr;
};

// Spectral extension.
struct SpxBlock {
    bool spxstre = false;
    bool spxinu = false;
    int spxstrtf = 0;  // the sub-band at which the copy region starts
    int spxbegf = 0;
    int spxendf = 0;
    bool spxbndstrce = false;
    std::array<bool, kSpxSubbands> spxbndstrc{};  // set: merged with the sub-band below
    SubbandRange subbands;
    int nspxbnds = 0;
    std::array<int, kMaxSpxBands> band_sizes{};  // in sub-bands
    PerFullChannel<SpxChannel> channels{};
    SpxFactorTable* factors = nullptr;  // of the channel that last received coordinates
};

inline constexpr int kEcplSubbands = 22;

struct EcplChannel {
    bool ecplparam1e = false;
    bool ecplparam2e = false;
    std::array<uint8_t, kEcplSubbands> ecplamp{};
    // Only the amplitudes are applied; the rest is read and kept.
    std::array<uint8_t, kEcplSubbands> ecplangle{};
    std::array<uint8_t, kEcplSubbands> ecplchaos{};
    bool ecpltrans = false;
};

// Enhanced coupling.
struct EcplBlock {
    bool ecplinu = false;
    bool ecplbndstrce = false;
    bool ecplangleintrp = false;
    int ecplbegf = 0;
    int ecplendf = 0;
    std::array<bool, kEcplSubbands> ecplbndstrc{};
    SubbandRange subbands;
    int necplbnd = 0;
    std::array<int, kEcplSubbands + 1> band_edges{};  // in bins
    PerFullChannel<EcplChannel> channels{};
};

// The coupling set-up, which holds until a block sends a new one.
struct CouplingStrategy {
    bool cplinu = false;
    BinRange bins;  // cplstrtmant and cplendmant, also with enhanced coupling
    int cplbegf = 0;
    int cplendf = 0;  // not sent with spectral extension
    SubbandRange subbands;
    bool cplbndstrce = false;
    std::array<bool, kCouplingSubbands> cplbndstrc{};
    int first_channel = 0;  // the coupling mantissas follow those of this channel
    bool phsflginu = false;
    int cplfleak = 0;  // in the log domain of the bit allocation
    int cplsleak = 0;
};

struct fed_blk {
    bool cplstre = false;
    bool cplleake = false;
    CouplingStrategy cpl;
    exmd_chan cpl_exm;
    EcplBlock ecpl;
    SpxBlock spx;
    mtxd_blk rematrix;
    btad_blkbai bai;
    MantissaGroups groups;
    // The second word is that of the second channel of dual mono.
    std::array<DrcWord, kMaxFramePrograms> drc{};
    PerCodedChannel<fed_chblk> channels{};

    bool skiple = false;
    int skipl = 0;          // in bytes
    bs_cursor skip_cursor;  // at the first skip byte
    BitSpan skip_span;      // from skiple to the last skip byte; not set without skipflde

    // The record before this one. For the first block of a frame it is not to be followed.
    const fed_blk* previous = nullptr;
};

// The coefficients of every coded channel of one block.
using BlockBuffers = PerCodedChannel<fed_chbuf>;
// The coefficients of one channel in every block of a frame.
using ChannelBuffers = PerBlock<fed_chbuf>;

}  // namespace omc
