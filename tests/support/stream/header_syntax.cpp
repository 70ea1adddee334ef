// syncinfo() and bsi() of AC-3 (ATSC A/52 with its annex D) and E-AC-3 (ETSI TS 102 366, annex E).
// Fields that a container's signature leaves out are marked.
#include <algorithm>
#include <stdexcept>

#include "tests/support/stream/coded_frame.h"

namespace test::stream {
namespace {

constexpr int kSyncWord = 0x0B77;

bool has_three_fronts(int acmod)
{
    // These are modes 3, 5 and 7. Mode 1 is odd too, but its single channel needs no centre mix
    // level.
    return acmod > 2 && acmod % 2 == 1;
}

bool has_surround(int acmod)
{
    return acmod >= 4;
}

int frame_size_code(int kbps)
{
    constexpr std::array kRates{32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                192, 224, 256, 320, 384, 448, 512, 576, 640};
    const auto rate = std::ranges::find(kRates, kbps);
    if (rate == kRates.end()) throw std::invalid_argument("AC-3 has no such bit rate");
    // Each rate owns two consecutive codes and this returns the even one: 448 is at index 15 and
    // gives 30. A rate outside the table throws.
    return 2 * static_cast<int>(rate - kRates.begin());
}

void write_loudness(BitString& bits, const Metadata& metadata, int program)
{
    bits.put(metadata.dialnorm[program], 5);
    put_optional(bits, metadata.compr[program], 8);
}

void write_production(BitString& bits, const StreamConfig& config)
{
    const auto& production = config.metadata.production;
    // flag() writes the presence bit and hands its value back, so a field and the test for what
    // follows it stay in one place.
    if (!bits.flag(production.has_value())) return;
    bits.put(production->mixlevel, 5).put(production->roomtyp, 2);
    if (config.is_eac3()) bits.put(0, 1);  // adconvtyp
}

void write_ac3_header(BitString& bits, const StreamConfig& config)
{
    const Metadata& metadata = config.metadata;
    bits.put(0, 16);  // crc1
    bits.put(config.fscod(), 2).put(frame_size_code(config.kbps), 6);
    // Everything from the sync word up to here is left out of the signature. Position 0 must
    // therefore be the start of the frame.
    bits.mark_since(0);
    // The value 6 announces the alternate syntax of annex D, in which the two optional fields near
    // the end carry downmix levels in place of time codes.
    bits.put(metadata.downmix ? 6 : 8, 5);  // bsid
    bits.put(metadata.bsmod, 3).put(config.acmod, 3);
    if (has_three_fronts(config.acmod)) bits.put(metadata.cmixlev, 2);
    if (has_surround(config.acmod)) bits.put(metadata.surmixlev, 2);
    if (config.acmod == 2) bits.put(metadata.dsurmod, 2);
    bits.flag(config.lfe);
    for (int program = 0; program < config.programs(); ++program) {
        write_loudness(bits, metadata, program);
        // The marked stretch starts after the loudness fields, so dialnorm and compr stay signed
        // while the language and production bits do not. In dual mono this repeats for the second
        // program.
        const size_t langcode = bits.size();
        bits.put(0, 1);
        write_production(bits, config);
        bits.mark_since(langcode);
    }
    const size_t copyrightb = bits.size();
    bits.put(0b11, 2).mark_since(copyrightb);  // with origbs
    // xbsi1e, or timecod1e of the ordinary syntax.
    if (const auto& levels = metadata.downmix; bits.flag(levels.has_value())) {
        // The five levels take 14 bits, with both Lt/Rt levels ahead of the Lo/Ro ones. E-AC-3
        // groups them by centre and surround instead.
        bits.put(levels->dmixmod, 2).put(levels->ltrtcmixlev, 3).put(levels->ltrtsurmixlev, 3);
        bits.put(levels->lorocmixlev, 3).put(levels->lorosurmixlev, 3);
    }
    bits.put(0, 1);  // xbsi2e or timecod2e
    // Without downmix levels the two presence bits belong to time codes and are marked as well.
    // With levels, the bits after origbs stay signed.
    if (!metadata.downmix) bits.mark_since(copyrightb + 2);
}

void write_channel_scales(BitString& bits, const MixingData& mixing)
{
    // The data is built apart because its length in bytes precedes it.
    BitString data;
    data.put(1, 1).put(0, 5);  // mixdata2e; premixcmpsel, drcsrc, premixcmpscl
    for (const OptionalCode& scale : mixing.channel_scales) put_optional(data, scale, 4);
    put_optional(data, mixing.dmixscl, 4);
    // One bit covers both auxiliary scales; if either is set, each follows with its own presence
    // bit.
    if (data.flag(mixing.aux_scales[0] || mixing.aux_scales[1])) {
        for (const OptionalCode& scale : mixing.aux_scales) put_optional(data, scale, 4);
    }
    data.put(0, 1).pad_to_byte();  // mixdata3e
    // The length is sent less 2. The fixed fields and presence bits exceed one byte, so the padded
    // data has at least two and the difference cannot go negative.
    bits.put(data.bytes().size() - 2, 5).append(data);
}

void write_program_mixing(BitString& bits, const StreamConfig& config)
{
    // Mixing data may be absent here, since downmix levels or an LFE level alone also open the
    // mixing metadata. Defaults then stand in for it.
    const MixingData mixing = config.metadata.mixing.value_or(MixingData{});
    for (int program = 0; program < config.programs(); ++program)
        put_optional(bits, mixing.pgmscl, 6);
    put_optional(bits, mixing.extpgmscl, 6);
    // Any scale that differs from the default selects mixdef 3, the form with a length and
    // individual scales; otherwise 0 says that nothing follows.
    const bool has_scales = mixing.channel_scales != MixingData{}.channel_scales ||
                            mixing.dmixscl || mixing.aux_scales != MixingData{}.aux_scales;
    bits.put(has_scales ? 3 : 0, 2);  // mixdef
    if (has_scales) write_channel_scales(bits, mixing);
    // The pan position exists only for modes 0 and 1, so the loop condition skips it for all
    // others. Its 8 bits are followed by 6 zero bits.
    for (int program = 0; config.acmod < 2 && program < config.programs(); ++program) {
        if (bits.flag(mixing.panmean.has_value())) bits.put(*mixing.panmean, 8).put(0, 6);
    }
    bits.put(0, 1);  // frmmixcfginfoe
}

void write_mixing_metadata(BitString& bits, const StreamConfig& config)
{
    const Metadata& metadata = config.metadata;
    if (!bits.flag(metadata.downmix || metadata.lfemixlevcod || metadata.mixing)) return;
    const DownmixLevels levels = metadata.downmix.value_or(DownmixLevels{});
    // Levels are sent only for channels that the mode has, with the same conditions a reader
    // derives from acmod and lfe. An extra or missing field would shift everything after it.
    if (config.acmod > 2) bits.put(levels.dmixmod, 2);
    if (has_three_fronts(config.acmod)) bits.put(levels.ltrtcmixlev, 3).put(levels.lorocmixlev, 3);
    if (has_surround(config.acmod)) bits.put(levels.ltrtsurmixlev, 3).put(levels.lorosurmixlev, 3);
    if (config.lfe) put_optional(bits, metadata.lfemixlevcod, 5);
    if (config.type == StreamType::independent) write_program_mixing(bits, config);
}

void write_informational_metadata(BitString& bits, const StreamConfig& config)
{
    const Metadata& metadata = config.metadata;
    // The block is omitted when it would hold nothing but defaults. Once open, it sends all fields
    // that apply to the mode.
    if (!bits.flag(metadata.bsmod != 0 || metadata.dsurmod != 0 || metadata.production)) return;
    bits.put(metadata.bsmod, 3).put(0b11, 2);                        // copyrightb, origbs
    if (config.acmod == 2) bits.put(metadata.dsurmod, 2).put(0, 2);  // dheadphonmod
    if (config.acmod >= 6) bits.put(0, 2);                           // dsurexmod
    for (int program = 0; program < config.programs(); ++program) write_production(bits, config);
    bits.put(0, 1);  // sourcefscod
}

void write_eac3_header(BitString& bits, const StreamConfig& config, bool starts_six_blocks)
{
    constexpr int kLargestFrame = 2048;
    // The 11-bit size field holds the number of words less one, so 2048 words is the most it can
    // express.
    if (config.frame_words() > kLargestFrame) throw std::invalid_argument("the frame is too long");
    const bool has_six_blocks = config.blocks == kMaxBlocks;
    bits.put(static_cast<int>(config.type), 2).put(config.substreamid, 3);
    // The mark takes in the sync word, stream type, substream number and frame size; the sample
    // rate code is the first signed field.
    bits.put(config.frame_words() - 1, 11).mark_since(0);
    bits.put(config.fscod(), 2);
    // Code 3 stands for six blocks, while 1, 2 and 3 blocks are sent as 0, 1 and 2.
    bits.put(has_six_blocks ? 3 : config.blocks - 1, 2).put(config.acmod, 3).flag(config.lfe);
    bits.put(16, 5);  // bsid
    for (int program = 0; program < config.programs(); ++program) {
        write_loudness(bits, config.metadata, program);
    }
    if (config.type == StreamType::dependent) put_optional(bits, config.chanmap, 16);
    write_mixing_metadata(bits, config);
    // The informational metadata is unsigned as a whole, including its presence bit.
    const size_t infomdate = bits.size();
    write_informational_metadata(bits, config);
    bits.mark_since(infomdate);
    if (config.type == StreamType::independent && !has_six_blocks) bits.flag(starts_six_blocks);
    // A converted stream with six blocks sends the AC-3 size code at once. With fewer, the short
    // circuit first writes a bit that says whether the frame starts a group of six, and the code
    // follows only if it does.
    if (config.type == StreamType::converted && (has_six_blocks || bits.flag(starts_six_blocks))) {
        bits.put(frame_size_code(config.kbps), 6);
    }
}

}  // namespace

void write_header(BitString& bits, const StreamConfig& config, bool starts_six_blocks)
{
    // The sync word has to be written before either header, as both mark their first fields from
    // bit 0.
    bits.put(kSyncWord, 16);
    if (config.is_eac3()) {
        write_eac3_header(bits, config, starts_six_blocks);
    } else {
        write_ac3_header(bits, config);
    }
    const Bytes& addbsi = config.metadata.addbsi;
    const size_t addbsie = bits.size();
    // The length is sent less one in 6 bits, so 1 to 64 bytes fit. An empty addbsi leaves just the
    // 0 flag.
    if (bits.flag(!addbsi.empty())) bits.put(addbsi.size() - 1, 6).append(addbsi);
    bits.mark_since(addbsie);
}

}  // namespace test::stream
