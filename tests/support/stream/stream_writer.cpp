/*
 * Turns spectra or PCM into finished AC-3 and E-AC-3 frames, and plays back the coefficients an
 * ideal decoder would recover. PCM passes through one running transform per channel; encode() then
 * plans the frame, picks an SNR offset, writes the blocks, pads to the exact frame size and renews
 * the CRCs. Transforms and a block counter carry over between frames, so frames must be written in
 * stream order. An EMDF container goes in last, once the rest of the frame exists.
 */
#include "tests/support/stream/stream_writer.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/stream/coded_frame.h"

namespace test {
namespace {

using stream::CodedFrame;

constexpr int kLargestSnrOffset = 1023;
constexpr uint32_t kCrcGenerator = 0x18005;

// auxdata() without its padding, and errorcheck() with the CRC still open.
BitString frame_tail(const Bytes& auxiliary_data)
{
    // The length follows the data, since a reader finds it by counting back from the frame's end.
    // Without data the tail is 18 bits; nine bytes make it 72 + 14 + 1 + 17 = 104.
    BitString bits;
    if (!auxiliary_data.empty()) bits.append(auxiliary_data).put(8 * auxiliary_data.size(), 14);
    bits.put(!auxiliary_data.empty(), 1).put(0, 17);
    return bits;
}

// Measures by writing to a scratch string. The search counts this once, so it relies on the size
// not changing with the SNR offset.
size_t count_side_bits(const CodedFrame& frame)
{
    BitString bits;
    if (frame.config.is_eac3()) write_audio_frame(bits, frame);
    for (int block = 0; block < frame.config.blocks; ++block) {
        write_side_information(bits, frame, block);
    }
    return bits.size();
}

// Binary search with steps 512, 256, ... 1, which relies on mantissas not shrinking as the offset
// grows. If 700 is the largest that fits, 512 is kept, 768 refused, 640 kept, and so on. The frame
// keeps the allocation of the last trial, so the caller must allocate again with the result. If
// nothing fits it returns 0, and encode() throws after writing the blocks.
int largest_offset_that_fits(CodedFrame& frame, size_t room)
{
    const size_t side_bits = count_side_bits(frame);
    int best = 0;
    for (int step = (kLargestSnrOffset + 1) / 2; step > 0; step /= 2) {
        allocate_bits(frame, best + step);
        if (side_bits + count_mantissa_bits(frame) <= room) best += step;
    }
    return best;
}

// The remainder of the message times x^16.
uint32_t crc_of(std::span<const uint8_t> bytes)
{
    uint32_t crc = 0;
    for (const uint8_t byte : bytes) {
        crc ^= uint32_t{byte} << 8;
        // The generator includes x^16, which cancels the bit shifted out: 0x8000 becomes 0x10000 ^
        // 0x18005 = 0x8005.
        for (int bit = 0; bit < 8; ++bit) crc = crc << 1 ^ (crc >> 15) * kCrcGenerator;
    }
    return crc;
}

void store_word(std::span<uint8_t> place, uint32_t word)
{
    place[0] = static_cast<uint8_t>(word >> 8);
    place[1] = static_cast<uint8_t>(word);
}

Frame encode(const StreamConfig& config, const Spectra& coefficients, bool starts_six_blocks)
{
    CodedFrame coded = stream::plan_frame(config, coefficients);
    apply_joint_coding(coded);
    choose_exponents(coded);
    compute_masks(coded);

    BitString bits;
    stream::write_header(bits, config, starts_six_blocks);
    const BitString tail = frame_tail(config.auxiliary_data);
    const size_t frame_bits = 16 * config.frame_words();
    // Clamped because the sizes are unsigned: a header and tail longer than the frame would wrap
    // to a huge room.
    const size_t room = frame_bits - std::min(frame_bits, bits.size() + tail.size());
    const OptionalCode& offset = config.tools.snr_offset;
    allocate_bits(coded, offset ? *offset : largest_offset_that_fits(coded, room));

    Frame frame;
    if (config.is_eac3()) write_audio_frame(bits, coded);
    for (int block = 0; block < config.blocks; ++block) {
        write_side_information(bits, coded, block);
        frame.skip_field_bit[block] = bits.size() - 8 * config.skip_fields[block].size();
        write_mantissas(bits, coded, block);
    }
    frame.audio_end_bit = bits.size();
    if (bits.size() + tail.size() > frame_bits)
        throw std::invalid_argument("the bit rate is too low");
    frame.bytes = bits.put(0, frame_bits - bits.size() - tail.size()).append(tail).bytes();
    renew_crcs(frame.bytes);
    bits.mark_since(frame.audio_end_bit);
    frame.editable = bits.marks();
    frame.decoded = undo_joint_coding(coded);
    frame.short_blocks = config.tools.short_blocks;
    // With acmod 5 there are four full channels, so 0b11111 becomes 0b1111 and the LFE, channel 4,
    // is not inverted as a short block.
    for (BitSet& channels : frame.short_blocks) channels &= ~(kAll << config.full_channels());
    return frame;
}

}  // namespace

Frame StreamWriter::write(const Spectra& coefficients)
{
    const bool starts_six_blocks = blocks_written_ % kMaxBlocks == 0;
    blocks_written_ += config.blocks;
    Frame frame = encode(stream::with_room_for_container(config), coefficients, starts_six_blocks);
    if (config.emdf) stream::insert_signed_container(frame, config);
    return frame;
}

Frame StreamWriter::write(const Channels& pcm, size_t position)
{
    Spectra coefficients(config.blocks);
    for (int block = 0; block < config.blocks; ++block, position += kBlockLength) {
        for (int channel = 0; channel < config.channels(); ++channel) {
            const Signal& signal = pcm.at(channel);
            TimeBlock samples{};
            for (size_t i = 0; i < samples.size() && position + i < signal.size(); ++i) {
                samples[i] = signal[position + i];
            }
            const bool is_short = channel < config.full_channels() &&
                                  contains(config.tools.short_blocks[block], channel);
            coefficients[block].push_back(transforms_[channel].next(samples, is_short));
        }
    }
    return write(coefficients);
}

Frames StreamWriter::write_all(const Channels& pcm)
{
    Frames frames;
    // The first channel sets the frame count, rounded up: 2000 samples at 1536 per frame give two
    // frames.
    for (size_t position = 0; position < pcm.at(0).size(); position += config.frame_length()) {
        frames.push_back(write(pcm, position));
    }
    return frames;
}

Bytes joined(const Frames& frames)
{
    Bytes bytes;
    for (const Frame& frame : frames)
        bytes.insert(bytes.end(), frame.bytes.begin(), frame.bytes.end());
    return bytes;
}

Bytes interleaved(const std::vector<Frames>& substreams)
{
    Bytes bytes;
    for (size_t index = 0; index < substreams.at(0).size(); ++index) {
        for (const Frames& frames : substreams) {
            if (index >= frames.size()) continue;
            bytes.insert(bytes.end(), frames[index].bytes.begin(), frames[index].bytes.end());
        }
    }
    return bytes;
}

Channels ideal_decode(const Frames& frames)
{
    Channels pcm(frames.at(0).decoded[0].size());
    for (size_t channel = 0; channel < pcm.size(); ++channel) {
        // One transform runs through all frames of a channel, because each block overlaps the one
        // before.
        InverseMdct transform;
        for (const Frame& frame : frames) {
            for (size_t block = 0; block < frame.decoded.size(); ++block) {
                const bool is_short =
                    contains(frame.short_blocks[block], static_cast<int>(channel));
                for (const double sample :
                     transform.next(frame.decoded[block].at(channel), is_short)) {
                    pcm[channel].push_back(static_cast<float>(sample));
                }
            }
        }
    }
    return pcm;
}

void patch(Bytes& frame, size_t bit, std::span<const uint8_t> data)
{
    BitString bits;
    bits.append(frame);
    for (size_t i = 0; i < data.size(); ++i) bits.set(bit + 8 * i, data[i], 8);
    frame = bits.bytes();
    renew_crcs(frame);
}

void renew_crcs(Bytes& frame)
{
    constexpr int kLastAc3Bsid = 8;
    const std::span<uint8_t> covered = std::span(frame).subspan(2);
    // Both syntaxes keep bsid in the top five bits of byte 5.
    if (frame[5] >> 3 <= kLastAc3Bsid) {
        // crc1 stands before what it covers, the first 5/8 of the frame: divide by x to move it
        // there.
        const size_t words = frame.size() / 2;
        // One word less than 5/8, as the sync word is already skipped: 384 words give 192 + 48 - 1
        // = 239.
        const auto section = covered.first(2 * (words / 2 + words / 8 - 1));
        uint32_t crc = crc_of(section.subspan(2));
        for (size_t bit = 0; bit < 8 * section.size(); ++bit) {
            // Undoes one step of crc_of(): 0x8005 ^ 0x18005 = 0x10000, halved to 0x8000.
            crc = (crc ^ (crc & 1) * kCrcGenerator) >> 1;
        }
        store_word(section, crc);
    }
    // Must come last, because it covers crc1 too.
    store_word(covered.last(2), crc_of(covered.first(covered.size() - 2)));
}

}  // namespace test
