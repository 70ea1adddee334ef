// One channel of one audio block: its side information and its transform coefficients.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/core/frame/bit_cursor.h"
#include "decoder/core/frame/format.h"
#include "decoder/core/frontend/records/decorr_link.h"

namespace omc {

// Transform bins from `start` up to, not including, `end`.
struct BinRange {
    int start = 0;
    int end = 0;

    bool operator==(const BinRange&) const = default;
};

// The largest exponent that a stream can send. With a mantissa of 0 it marks an exact zero.
inline constexpr int kMaxExponent = 24;

// The coefficients, each mantissa * 2^-exponent. Every array has kBlockBins entries, also for the
// LFE; those from the channel's end bin on mean nothing. The coding tools may take an exponent
// below 0 or above kMaxExponent.
struct fed_chbuf {
    int16_t* exponents = nullptr;
    int16_t* q15 = nullptr;      // the mantissas while the front end works on them; scratch
    float* mantissas = nullptr;  // the finished mantissas, in [-1, 1)
};

// The dynamic range word of one program, and the gain that a back end makes of it.
struct DrcWord {
    bool dynrnge = false;
    int16_t dynrng = 0;  // the signed code times 128
    int gain_exponent = 0;
    float gain_mantissa = 0;  // the gain is gain_mantissa * 2^gain_exponent
};

// What the denormalisation of a channel applies and updates.
struct ChannelGain {
    const DrcWord* drc = nullptr;
    int gainrng = 0;  // the gain range in effect
};

// Bit allocation parameters that all channels of a block share.
struct btad_blkbai {
    bool baie = false;
    bool snroffste = false;
    bool deltbaie = false;
    int sdcycod = 0;
    int fdcycod = 0;
    int sgaincod = 0;
    int dbpbcod = 0;
    int floorcod = 0;
    int csnroffst = 0;
    // Where the leaky integrators start. Only the coupling channel's allocation depends on them.
    int slow_leak = 0;
    int fast_leak = 0;
    bool is_minimum_snr = false;  // every SNR offset is 0, so no mantissa has any bits
    int blkfsnroffst = 0;
    bool fgaincode = false;
    bool convsnroffste = false;
    int convsnroffst = 0;
};

enum DeltaStrategy : int { kDeltaReuse, kDeltaNew, kDeltaNone };

inline constexpr int kMaxDeltaSegments = 8;
inline constexpr int kDefaultFastGainCode = 4;
inline constexpr int kAllocationBands = 50;

struct btad_deltseg {
    uint8_t deltoffst = 0;
    uint8_t deltlen = 0;
    uint8_t deltba = 0;
};

// Bit allocation parameters of one channel.
struct btad_chan {
    int start_band = 0;
    int end_band = 0;  // exclusive; set by the allocation
    const btad_blkbai* block = nullptr;
    int deltbae = kDeltaNone;
    int deltnseg = 0;
    std::array<btad_deltseg, kMaxDeltaSegments> deltas{};
    int fgaincod = 0;
    int fsnroffst = 0;
};

// The outcome of a channel's bit allocation. It lasts through the blocks that change nothing.
struct BitAllocation {
    alignas(32) std::array<int16_t, kBlockBins> psd;  // power spectral density
    alignas(32) std::array<uint8_t, kBlockBins> baps;
};

// Where the packed exponents of a channel lie in the frame.
struct expd_pkexp {
    int group_size = 0;   // bins that share an exponent: 1, 2 or 4
    int group_count = 0;  // 7-bit groups of three exponents
    bool is_coupling = false;
    bs_cursor cursor;
};

// The mantissa groups of baps 1, 2 and 4 that are partly used. A group runs on into the next
// channel of its block.
struct MantissaGroups {
    uint32_t phase = 0;    // how many members of each group are used
    uint64_t windows = 0;  // 16 bits for each group's code, then a spare for ungrouped mantissas
};

// How the bins without bits are filled.
struct Dither {
    bool dithflag = false;
    uint16_t* state = nullptr;
};

// How the exponents and mantissas of a channel, or of the coupling channel, are coded.
struct exmd_chan {
    int expstr = 0;
    expd_pkexp packed_exponents;
    btad_chan bai;
    bool must_reallocate = false;  // although the exponents are reused
    BitAllocation* allocation = nullptr;
    MantissaGroups* groups = nullptr;
    Dither dither;
    uint16_t* coupling_dither_state = nullptr;  // for this channel's share of the coupling channel
    decorr_link* link = nullptr;
};

// A Q15 mantissa times 2^-exponent.
struct BlockFloat {
    int mantissa = 0;
    int exponent = 0;

    bool operator==(const BlockFloat&) const = default;
};

inline constexpr int kCouplingSubbands = 18;

// An eighth of the factor that a channel takes the coupling channel with; negative with a phase
// flag.
using cpld_coord = BlockFloat;
using CouplingCoordinates = std::array<cpld_coord, kCouplingSubbands>;

struct fed_chblk {
    BinRange bins;    // all coded bins, coupled and extended ones included
    int endmant = 0;  // end of the bins that have mantissas of their own
    bool blksw = false;
    int chbwcod = 0;
    bool chincpl = false;
    bool cplcoe = false;
    int gainrng = 0;  // as sent with the last new exponents
    ChannelGain gain;
    exmd_chan exm;
    CouplingCoordinates cplco{};  // per sub-band, not per band
};

}  // namespace omc
