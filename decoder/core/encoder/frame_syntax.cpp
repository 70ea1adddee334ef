/*
 * Writes the fields of the header, the audio blocks and the frame's end in the order in which a
 * decoder reads them. The same functions also do the counting: given a writer without words, they
 * only advance its position, so a count cannot drift from what is written later. Exponents and
 * mantissas are copied from where they were packed before, so the packed exponents must be
 * recorded in the blocks even for a count.
 */
#include "decoder/core/encoder/frame_syntax.h"

#include <algorithm>

#include "decoder/core/frame/result_codes.h"
#include "decoder/core/frontend/tools/exponents.h"
#include "decoder/core/frontend/tools/noise.h"

namespace omc {
namespace {

using Channels = std::span<const fed_chblk>;

// Each optional field follows its flag, and flag() hands back the bit it wrote, so the condition
// and the stream agree. The lower 8 bits of compr are not sent.
void write_program(const bsi_info& bsi, int program, bs_writer& out)
{
    const ProgramWords& words = bsi.program[program];
    out.write(words.dialnorm, 5);
    if (out.flag(words.compre)) out.write(words.compr >> 8, 8);
    if (out.flag(bsi.langcode[program])) out.write(bsi.langcod[program], 8);
    if (out.flag(bsi.audprodie[program])) {
        out.write(bsi.mixlevel[program], 5);
        out.write(bsi.roomtyp[program], 2);
    }
}

// Each part has 14 bits behind its flag (2 + 3 + 3 + 3 + 3 and 2 + 2 + 1 + 8 + 1), the same as the
// time code it replaces, so the header's length does not depend on which form is used.
void write_extended_bsi(const bsi_info& bsi, bs_writer& out)
{
    if (out.flag(bsi.xbsi1e)) {
        out.write(bsi.dmixmod, 2);
        out.write(bsi.ltrtcmixlev, 3);
        out.write(bsi.ltrtsurmixlev, 3);
        out.write(bsi.lorocmixlev, 3);
        out.write(bsi.lorosurmixlev, 3);
    }
    if (out.flag(bsi.xbsi2e)) {
        out.write(bsi.dsurexmod, 2);
        out.write(bsi.dheadphonmod, 2);
        out.write(bsi.adconvtyp[0], 1);
        out.write(bsi.xbsi2, 8);
        out.write(bsi.encinfo, 1);
    }
}

void copy_bits(int count, bs_cursor from, bs_writer& out)
{
    zep_omc_int_bso_copy(count, from, out);
}

// The syntax wants three passes: all strategies, then all bandwidths, then the exponents
// themselves. The LFE channel comes last, after the nfchans full ones; its strategy takes one bit,
// and it has neither a bandwidth code nor a gain range.
void write_exponents(const bsi_info& bsi, const fed_blk& blk, bs_writer& out)
{
    const auto is_new = [&blk](int ch) { return blk.channels[ch].exm.expstr != kExpReuse; };
    for (int ch = 0; ch < bsi.nchans; ++ch)
        out.write(blk.channels[ch].exm.expstr, ch < bsi.nfchans ? 2 : 1);
    for (int ch = 0; ch < bsi.nfchans; ++ch) {
        if (is_new(ch)) out.write(blk.channels[ch].chbwcod, 6);
    }
    for (int ch = 0; ch < bsi.nchans; ++ch) {
        if (!is_new(ch)) continue;
        const expd_pkexp& packed = blk.channels[ch].exm.packed_exponents;
        copy_bits(packed_exponent_bits(packed.group_count), packed.cursor, out);
        if (ch < bsi.nfchans) out.write(blk.channels[ch].gainrng, 2);
    }
}

// `coded` includes the LFE channel, which has a fine SNR offset and a fast gain of its own. One
// snroffste covers all channels, so a change in one of them sends the values of all.
void write_allocation_parameters(const btad_blkbai& bai, Channels coded, bs_writer& out)
{
    if (out.flag(bai.baie)) {
        out.write(bai.sdcycod, 2);
        out.write(bai.fdcycod, 2);
        out.write(bai.sgaincod, 2);
        out.write(bai.dbpbcod, 2);
        out.write(bai.floorcod, 3);
    }
    if (out.flag(bai.snroffste)) {
        out.write(bai.csnroffst, 6);
        for (const fed_chblk& channel : coded) {
            out.write(channel.exm.bai.fsnroffst, 4);
            out.write(channel.exm.bai.fgaincod, 3);
        }
    }
}

void write_deltas(Channels full, bs_writer& out)
{
    for (const fed_chblk& channel : full) out.write(channel.exm.bai.deltbae, 2);
    for (const fed_chblk& channel : full) {
        const btad_chan& bai = channel.exm.bai;
        if (bai.deltbae != kDeltaNew) continue;
        // Sent less one, so 1 to 8 segments become 0 to 7. A channel with kDeltaNew therefore
        // needs at least one segment.
        out.write(bai.deltnseg - 1, 3);
        for (const btad_deltseg& segment : std::span(bai.deltas).first(bai.deltnseg)) {
            out.write(segment.deltoffst, 5);
            out.write(segment.deltlen, 4);
            out.write(segment.deltba, 3);
        }
    }
}

// Up to and including skiple.
void write_side_information(const bsi_info& bsi, const fed_blk& blk, bs_writer& out)
{
    const Channels full = std::span(blk.channels).first(bsi.nfchans);
    for (const fed_chblk& channel : full) out.flag(channel.blksw);
    for (const fed_chblk& channel : full) out.flag(channel.exm.dither.dithflag);
    for (const DrcWord& word : std::span(blk.drc).first(bsi.nprogs)) {
        if (out.flag(word.dynrnge)) out.write(word.dynrng >> 7, 8);
    }
    // No coupling parameters follow, so cplinu must be 0 whenever it is sent.
    if (out.flag(blk.cplstre)) out.flag(blk.cpl.cplinu);
    if (bsi.acmod == kAcmod2_0 && out.flag(blk.rematrix.rematstr)) {
        for (int band = 0; band < blk.rematrix.nrematbd; ++band)
            out.flag(blk.rematrix.rematflg[band]);
    }
    write_exponents(bsi, blk, out);
    write_allocation_parameters(blk.bai, std::span(blk.channels).first(bsi.nchans), out);
    if (out.flag(blk.bai.deltbaie)) write_deltas(full, out);
    out.flag(blk.skiple);
}

// Takes 9 + 8 * bytes bits, just what the skip allocation set aside. The first byte is zero and
// the others are the upper halves of a multiplicative generator's states. The state carries on
// from block to block and frame to frame; it must not start at 0, where it would stay.
void write_skip_field(int bytes, uint16_t& state, bs_writer& out)
{
    out.write(bytes, kSkiplBits);
    if (bytes > 0) out.write(0, 8);
    for (int byte = 1; byte < bytes; ++byte) {
        state = static_cast<uint16_t>(state * kNoiseMultiplier);
        out.write(state >> 8, 8);
    }
}

}  // namespace

void zep_omc_int_bsie_pacze(const bsi_info& bsi, bs_writer& out)
{
    out.write(bsi.syncword, 16);
    // Only holds the place: the value is computed once the whole frame is written.
    out.write(bsi.crc1, 16);
    out.write(bsi.fscod, 2);
    out.write(bsi.frmsizecod, 6);
    out.write(bsi.bsid, 5);
    out.write(bsi.bsmod, 3);
    out.write(bsi.acmod, 3);
    if (has_three_front_channels(bsi.acmod)) out.write(bsi.cmixlev, 2);
    if (has_surround_channels(bsi.acmod)) out.write(bsi.surmixlev, 2);
    if (bsi.acmod == kAcmod2_0) out.write(bsi.dsurmod, 2);
    out.flag(bsi.lfeon);
    for (int program = 0; program < bsi.nprogs; ++program) write_program(bsi, program, out);
    out.flag(bsi.copyrightb);
    out.flag(bsi.origbs);
    if (bsi.bsid == kAlternateBsid) {
        write_extended_bsi(bsi, out);
    } else {
        if (out.flag(bsi.timecod1e)) out.write(bsi.timecod1, 14);
        if (out.flag(bsi.timecod2e)) out.write(bsi.timecod2, 14);
    }
    if (out.flag(bsi.addbsie)) {
        out.write(bsi.addbsil, 6);
        // addbsil is the number of bytes less one, so 0 still sends one byte.
        for (int i = 0; i <= bsi.addbsil; ++i) out.write(bsi.addbsi[i], 8);
    }
}

void zep_omc_int_pacaudblk_nocpl(const bsi_info& bsi, const fed_blk& blk,
                                 const BlockBits& mantissas, uint16_t& skip_state, bs_writer& out)
{
    write_side_information(bsi, blk, out);
    // Tests skiple and not skipl, as a field without bytes still has its length to send.
    if (blk.skiple) write_skip_field(blk.skipl, skip_state, out);
    for (int ch = 0; ch < bsi.nchans; ++ch)
        copy_bits(mantissas[ch].count, mantissas[ch].start, out);
}

// Placed from the end of the frame, because a decoder finds it from there: auxdatae lies just
// before the tail, the length before that and the data before the length. With 100 bits of data
// and a 14-bit length it takes 115 bits, so in a frame of 20480 it starts at 20480 - 17 - 115 =
// 20348. It uses its own writer and does not depend on the position of the main one.
void zep_omc_int_pacauxdata(const axdd_state& aux, std::span<uint16_t> frame)
{
    const int end = static_cast<int>(frame.size()) * kWordBits - kFrameTailBits;
    bs_writer out;
    zep_omc_int_bsoe_init(frame, end - zep_omc_int_bct_cntzefrmauxbits(aux), out);
    if (aux.auxdatae) {
        copy_bits(aux.auxdatal, aux.data, out);
        out.write(aux.auxdatal, kAuxdatalBits);
    }
    out.flag(aux.auxdatae);
    out.flag(false);  // crcrsv
}

void zep_omc_int_pacwaste(int waste_bits, const axdd_state& aux, bs_writer& out)
{
    const bs_cursor zeros;  // it has no words
    copy_bits(waste_bits, zeros, out);
    // Steps over the auxiliary data, which pacauxdata writes, and the one bit of crcrsv.
    out.position += zep_omc_int_bct_cntzefrmauxbits(aux) + 1;
}

// Leaves `bits` as it was on an error.
int zep_omc_int_bct_cntzefrmbsibits(const bsi_info& bsi, int& bits)
{
    if (!is_ac3_bsid(bsi.bsid)) return kErrNotAc3;
    bs_writer counter;
    zep_omc_int_bsie_pacze(bsi, counter);
    bits = counter.position;
    return kOk;
}

PerBlock<int> zep_omc_int_bct_cntzefrmaudblkbits_nocpl(const bsi_info& bsi,
                                                       const PerBlock<fed_blk>& blocks)
{
    PerBlock<int> bits;
    // Each block can be counted from position 0, since nothing in its syntax depends on alignment.
    std::ranges::transform(blocks, bits.begin(), [&bsi](const fed_blk& blk) {
        bs_writer counter;
        write_side_information(bsi, blk, counter);
        return counter.position;
    });
    return bits;
}

int zep_omc_int_bct_cntzefrmauxbits(const axdd_state& aux)
{
    // The flag is sent even without data, so the result is at least 1.
    return 1 + (aux.auxdatae ? aux.auxdatal + kAuxdatalBits : 0);
}

}  // namespace omc
