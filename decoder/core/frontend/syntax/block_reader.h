// What every step of the block syntax works on.
#pragma once

#include <algorithm>
#include <span>

#include "decoder/core/frame/bsi.h"
#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/records/audio_block.h"

namespace omc {

// A step returns kOk or an error, and leaves a warning here.
struct BlockReader {
    int block;  // counted from the start of the frame
    const bsi_info& bsi;
    bs_cursor& cursor;
    fed_blk& blk;
    int warning = kOk;

    // The first block has nothing to reuse, and no previous().
    bool is_first() const { return block == 0; }
    const fed_blk& previous() const { return *blk.previous; }

    std::span<fed_chblk> full_channels() const
    {
        return std::span(blk.channels).first(bsi.nfchans);
    }
    std::span<fed_chblk> coded_channels() const
    {
        return std::span(blk.channels).first(bsi.nchans);
    }
    fed_chblk& lfe() const { return blk.channels[bsi.nfchans]; }

    // Visits the coupling channel, if it is in use, and then the coded channels: the order in which
    // the stream sends their allocation parameters.
    template <class Visit>
    void for_each_allocation(Visit visit) const
    {
        if (blk.cpl.cplinu) visit(blk.cpl_exm);
        for (fed_chblk& channel : coded_channels()) visit(channel.exm);
    }

    // A presence flag that is left out the first time, when it has to be set.
    bool flag_unless_first(bool& is_first_time) const
    {
        const bool present = is_first_time || cursor.flag();
        is_first_time = false;
        return present;
    }

    // One flag per sub-band from `first` up to `end`; set merges it with the one below.
    void read_band_structure(int first, int end, std::span<bool> structure) const
    {
        for (int subband = first; subband < end; ++subband) structure[subband] = cursor.flag();
    }

    // A coupling or spectral extension coordinate. The mantissa has a hidden leading one except at
    // the largest exponent.
    BlockFloat read_coordinate(int master_exponent, int mantissa_bits) const
    {
        constexpr int kLargestExponent = 15;
        const int exponent = cursor.read(4);
        const int fraction = cursor.read(mantissa_bits) << (15 - mantissa_bits);
        return {exponent == kLargestExponent ? fraction : (1 << 14) + fraction / 2,
                master_exponent + exponent};
    }

    int read_master_exponent() const { return 3 * cursor.read(2); }
};

inline bool same_band_structure(SubbandRange subbands, std::span<const bool> a,
                                std::span<const bool> b)
{
    return std::equal(a.begin() + subbands.begin, a.begin() + subbands.end,
                      b.begin() + subbands.begin);
}

}  // namespace omc
