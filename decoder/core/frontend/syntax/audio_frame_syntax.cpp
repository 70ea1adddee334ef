/*
 * Reads the frame-level part of an E-AC-3 frame into the record that the block steps consult
 * later. The steps follow the stream order and build on each other: coupling use decides which
 * exponent strategies are sent, and both decide which hybrid transform flags exist. Elements of a
 * tool that is switched off are not written, so the record has to be initialised for each frame
 * before it is read.
 */
#include "decoder/core/frontend/syntax/audio_frame_syntax.h"

#include <algorithm>
#include <bit>

namespace omc {
namespace {

void read_frame_flags(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm)
{
    const bool has_six_blocks = bsi.numblks == kMaxBlocks;
    // The frame-level strategy codes describe six blocks, so a shorter frame has no flag and sends
    // its strategies per block.
    audfrm.expstre = !has_six_blocks || cursor.flag();
    // The hybrid transform also needs six blocks; otherwise its flag is absent and no bit may be
    // read.
    audfrm.ahte = has_six_blocks && cursor.flag();
    audfrm.snroffststr = cursor.read(2);
    audfrm.transproce = cursor.flag();
    audfrm.blkswe = cursor.flag();
    audfrm.dithflage = cursor.flag();
    audfrm.bamode = cursor.flag();
    audfrm.frmfgaincode = cursor.flag();
    audfrm.dbaflde = cursor.flag();
    // First and last are the same position, as the span covers one bit. It must be noted before
    // the flag is read, which moves the cursor.
    audfrm.skipflde_span = {cursor.position, cursor.position};
    audfrm.skipflde = cursor.flag();
    audfrm.spxattene = cursor.flag();
}

void read_coupling_use(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm)
{
    audfrm.cplstre.fill(false);
    audfrm.cplinu.fill(false);
    // Mono and dual mono have no coupling and send none of these bits; the fills above have
    // cleared what an earlier frame left.
    if (bsi.acmod < kAcmod2_0) return;
    for (int block = 0; block < bsi.numblks; ++block) {
        audfrm.cplstre[block] = block == 0 || cursor.flag();
        // Block 0 always has a new strategy, so the index block - 1 is not used there.
        audfrm.cplinu[block] = audfrm.cplstre[block] ? cursor.flag() : audfrm.cplinu[block - 1];
    }
}

void read_block_strategies(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm)
{
    for (int block = 0; block < bsi.numblks; ++block) {
        // Sent only for blocks with coupling. The other entries keep their old values, so they
        // mean nothing without a look at cplinu.
        if (audfrm.cplinu[block]) audfrm.cplexpstr[block] = cursor.read(2);
        for (int ch = 0; ch < bsi.nfchans; ++ch) audfrm.chexpstr[block][ch] = cursor.read(2);
    }
}

void read_frame_strategies(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm)
{
    if (std::ranges::count(audfrm.cplinu, true) > 0) audfrm.frmcplexpstr = cursor.read(5);
    for (int ch = 0; ch < bsi.nfchans; ++ch) audfrm.frmchexpstr[ch] = cursor.read(5);
    // This path is reached only with six blocks, so the whole table row applies. Code 8, for
    // example, gives D25 in block 0, reuse in block 1, D15 in block 2 and reuse in the last three.
    for (int block = 0; block < kMaxBlocks; ++block) {
        audfrm.cplexpstr[block] = zep_omc_int_afm_expstrtab[audfrm.frmcplexpstr][block];
        for (int ch = 0; ch < bsi.nfchans; ++ch) {
            audfrm.chexpstr[block][ch] = zep_omc_int_afm_expstrtab[audfrm.frmchexpstr[ch]][block];
        }
    }
}

void read_exponent_strategies(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm)
{
    if (audfrm.expstre) {
        read_block_strategies(bsi, cursor, audfrm);
    } else {
        read_frame_strategies(bsi, cursor, audfrm);
    }
    // The LFE has one bit per block, even beside frame-level codes: 0 is reuse and 1 is D15.
    for (int block = 0; bsi.lfeon && block < bsi.numblks; ++block) {
        audfrm.lfeexpstr[block] = cursor.read(1);
    }
}

void read_converter_strategies(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm)
{
    // With six blocks the converter strategies are implied and have no flag; with fewer a flag
    // announces them.
    audfrm.convexpstre =
        bsi.strmtyp == kIndependentStream && (bsi.numblks == kMaxBlocks || cursor.flag());
    for (int ch = 0; audfrm.convexpstre && ch < bsi.nfchans; ++ch) {
        audfrm.convexpstr[ch] = cursor.read(5);
    }
}

// The hybrid transform is open only to a channel that has one set of exponents for the frame.
void read_aht_use(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm)
{
    const auto read_flag = [&](auto starts_region) {
        int regions = 0;
        for (int block = 0; block < kMaxBlocks; ++block) regions += starts_region(block);
        // The flag is in the stream only if there is exactly one region. D15 followed by five
        // reuses gives one and a bit is read; a second set of exponents gives two, and the result
        // is false without a read.
        return regions == 1 && cursor.flag();
    };
    audfrm.cplahtinu = read_flag([&](int block) {
        // A block without coupling counts as a region, so one region means that coupling runs
        // through all six blocks on one strategy and one set of exponents. It also keeps a stale
        // cplexpstr from mattering.
        return audfrm.cplstre[block] || !audfrm.cplinu[block] ||
               audfrm.cplexpstr[block] != kExpReuse;
    });
    for (int ch = 0; ch < bsi.nchans; ++ch) {
        audfrm.chahtinu[ch] = read_flag([&](int block) {
            return (ch < bsi.nfchans ? audfrm.chexpstr[block][ch] : audfrm.lfeexpstr[block]) !=
                   kExpReuse;
        });
    }
}

void read_transient_locations(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm)
{
    for (int ch = 0; ch < bsi.nfchans; ++ch) {
        audfrm.chintransproc[ch] = cursor.read_optional(10, audfrm.transprocloc[ch]);
        if (audfrm.chintransproc[ch]) audfrm.transproclen[ch] = cursor.read(8);
    }
}

void skip_block_starts(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm)
{
    audfrm.blkstrtinfoe = bsi.numblks > 1 && cursor.flag();
    if (!audfrm.blkstrtinfoe) return;
    // Each start is as wide as the position of the last bit needs. A frame of 4096 bits ends at
    // bit 4095, which takes 12 bits; without the - 1 it would be 13. Block 0 has no entry, so six
    // blocks skip 60 bits.
    const auto last_bit = static_cast<unsigned>(bsi.frame_size * kWordBits - 1);
    zep_omc_int_bsod_skip(cursor, (bsi.numblks - 1) * static_cast<int>(std::bit_width(last_bit)));
}

}  // namespace

void zep_omc_int_afmd_frminit(audfrm_rec& audfrm)
{
    audfrm.ahte = audfrm.cplahtinu = false;
    audfrm.chahtinu.fill(false);
    audfrm.transproce = false;
    audfrm.chintransproc.fill(false);
    audfrm.spxattene = false;
    audfrm.chinspxatten.fill(false);
    audfrm.spxattencod.fill(0);
    // These stay set until the first block that sends the element, which then has no presence
    // flag.
    audfrm.firstcplleak = true;
    audfrm.firstcplcos.fill(true);
}

void zep_omc_int_afmd_unp(const bsi_info& bsi, bs_cursor& cursor, audfrm_rec& audfrm)
{
    read_frame_flags(bsi, cursor, audfrm);
    read_coupling_use(bsi, cursor, audfrm);
    read_exponent_strategies(bsi, cursor, audfrm);
    read_converter_strategies(bsi, cursor, audfrm);
    // Has to follow the coupling and exponent strategies, from which it counts the regions.
    if (audfrm.ahte) read_aht_use(bsi, cursor, audfrm);
    if (audfrm.snroffststr == kSnrPerFrame) {
        audfrm.frmcsnroffst = cursor.read(6);
        audfrm.frmfsnroffst = cursor.read(4);
    }
    if (audfrm.transproce) read_transient_locations(bsi, cursor, audfrm);
    for (int ch = 0; audfrm.spxattene && ch < bsi.nfchans; ++ch) {
        audfrm.chinspxatten[ch] = cursor.read_optional(5, audfrm.spxattencod[ch]);
    }
    skip_block_starts(bsi, cursor, audfrm);
}

}  // namespace omc
