/*
 * Measures the parts of a frame, spreads the spare bits over the blocks, checks the limits on
 * where blocks may lie, and only then writes the blocks. The header is written first and its
 * length is read off the writer. Skip fields are settled before any block is written, because they
 * decide both where later blocks start and what the blocks' own flags say. The CRCs come last,
 * over the finished frame.
 */
#include "decoder/core/encoder/frame_packer.h"

#include <algorithm>

#include "decoder/core/frame/crc.h"
#include "decoder/core/frame/result_codes.h"

namespace omc {
namespace {

constexpr int kMaxSkipBytes = (1 << kSkiplBits) - 1;

int block_bits(const FrameContents& contents, int block)
{
    return contents.side_information[block] + contents.mantissas[block];
}

// Block n should end at (n + 1) sixths of the frame. With a frame of 20480 bits, a sixth is 3413;
// a header of 100 bits and a block 0 of 3005 leave room for 308, so it gets 9 + 8 * 37 = 305 bits
// and ends 3 short. The targets are absolute, so a block that overruns its own gets no skip field
// and the next ones absorb the excess.
void share_out(const FrameContents& contents, int spare, SkipAllocation& allocation)
{
    const int sixth = (contents.frame + kMaxBlocks / 2) / kMaxBlocks;
    int position = contents.header;
    for (int block = 0; block < kMaxBlocks; ++block) {
        position += block_bits(contents, block);
        const int room = std::min((block + 1) * sixth - position, spare);
        // The length field alone needs this much. Room for 9 to 16 bits gives a skip field of no
        // bytes.
        if (room < kSkiplBits) continue;
        const int bits = kSkiplBits + 8 * std::min((room - kSkiplBits) / 8, kMaxSkipBytes);
        allocation.skip_bits[block] = bits;
        position += bits;
        spare -= bits;
    }
    allocation.waste = spare;
}

// A/52 clause 5.5: blocks 0 and 1 lie in the first 5/8 of a frame, the mantissas of block 5 in the
// last 3/8.
int check_five_eighths_rule(const FrameContents& contents, SkipAllocation& allocation)
{
    // If both limits are broken, the error is that of the tighter one, and of the first on a tie,
    // because a check counts only when it lowers the margin.
    int result = kOk;
    const auto check = [&](int room, int error) {
        if (room >= allocation.margin) return;
        allocation.margin = room;
        if (room < 0) result = error;
    };
    const int boundary = contents.frame * 5 / 8;
    check(boundary - contents.header - block_bits(contents, 0) - allocation.skip_bits[0] -
              block_bits(contents, 1) - allocation.skip_bits[1],
          kErrFirstSectionFull);
    // Block 5's mantissas, the waste and the auxiliary data are the last things before the tail,
    // so together they must fit behind the boundary.
    check(contents.frame - kFrameTailBits - boundary - contents.aux - contents.mantissas.back() -
              allocation.waste,
          kErrLastSectionFull);
    return result;
}

void set_skip_fields(const SkipAllocation& allocation, PerBlock<fed_blk>& blocks)
{
    for (int block = 0; block < kMaxBlocks; ++block) {
        const int bits = allocation.skip_bits[block];
        // Tests the bits and not the bytes, since a field of 9 bits has a skipl of 0 but is still
        // sent.
        blocks[block].skiple = bits != 0;
        blocks[block].skipl = bits != 0 ? (bits - kSkiplBits) / 8 : 0;
    }
}

// Empty when `out` is too short.
std::span<uint16_t> frame_within(std::span<uint16_t> out, const bsi_info& bsi)
{
    return out.first(std::ssize(out) >= bsi.frame_words() ? bsi.frame_words() : 0);
}

}  // namespace

int zep_omc_int_bct_calcskipalloc(const FrameContents& contents, SkipAllocation& allocation,
                                  PerBlock<fed_blk>* blocks)
{
    int spare = contents.frame - kFrameTailBits - contents.aux - contents.header;
    for (int block = 0; block < kMaxBlocks; ++block) spare -= block_bits(contents, block);
    allocation = {.margin = spare};
    // With a negative spare, all skip fields stay 0 and the margin tells how many bits are too
    // many.
    if (spare >= 0) share_out(contents, spare, allocation);
    if (blocks != nullptr) set_skip_fields(allocation, *blocks);
    return spare < 0 ? kErrFrameFull : check_five_eighths_rule(contents, allocation);
}

int zep_omc_int_paczefrm(const bsi_info& bsi, const PerBlock<BlockBits>& mantissas,
                         const axdd_state& aux, PerBlock<fed_blk>& blocks, uint16_t& skip_state,
                         std::span<uint16_t> out, int& frame_words)
{
    frame_words = 0;
    const std::span<uint16_t> frame = frame_within(out, bsi);
    bs_writer writer;
    zep_omc_int_bsoe_init(frame, 0, writer);
    zep_omc_int_bsie_pacze(bsi, writer);

    // When `out` is too short the writer has no words, so the frame counts as 0 bits and the
    // allocation below ends in kErrFrameFull. The side information may be counted before skiple is
    // known, as that flag takes one bit either way.
    FrameContents contents{
        .frame = writer.size * kWordBits,
        .header = writer.position,
        .side_information = zep_omc_int_bct_cntzefrmaudblkbits_nocpl(bsi, blocks),
        .aux = zep_omc_int_bct_cntzefrmauxbits(aux)};
    for (int block = 0; block < kMaxBlocks; ++block) {
        for (int ch = 0; ch < bsi.nchans; ++ch)
            contents.mantissas[block] += mantissas[block][ch].count;
    }
    SkipAllocation allocation;
    if (const int error = zep_omc_int_bct_calcskipalloc(contents, allocation, &blocks))
        return error;

    for (int block = 0; block < kMaxBlocks; ++block) {
        zep_omc_int_pacaudblk_nocpl(bsi, blocks[block], mantissas[block], skip_state, writer);
    }
    zep_omc_int_pacwaste(allocation.waste, aux, writer);
    zep_omc_int_pacauxdata(aux, frame);
    zep_omc_int_crc_paczefrm(frame);
    frame_words = writer.size;
    return kOk;
}

// Only the header is filled in; the rest is zeros. The CRCs are computed first and crc1, the word
// after the sync word, is then inverted, so it is certain to differ from the right value.
int pack_error_frame(const bsi_info& bsi, std::span<uint16_t> out, int& frame_words)
{
    const std::span<uint16_t> frame = frame_within(out, bsi);
    frame_words = static_cast<int>(frame.size());
    if (frame.empty()) return kErrFrameFull;
    std::ranges::fill(frame, uint16_t{0});
    bs_writer writer;
    zep_omc_int_bsoe_init(frame, 0, writer);
    zep_omc_int_bsie_pacze(bsi, writer);
    zep_omc_int_crc_paczefrm(frame);
    uint16_t& crc1 = frame[1];
    crc1 = static_cast<uint16_t>(~crc1);
    return kOk;
}

}  // namespace omc
