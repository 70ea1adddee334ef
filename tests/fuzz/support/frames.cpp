#include "tests/fuzz/support/frames.h"

#include <algorithm>
#include <stdexcept>

#include "decoder/metadata/container/reader.h"
#include "decoder/metadata/extract/frame_scan.h"
#include "tests/support/reference_hmac.h"
#include "tests/support/stream/core_decoder.h"
#include "tests/support/stream/tone_streams.h"

namespace fuzz {
namespace {

using namespace omc;
using test::Bytes;

constexpr size_t kHeaderBytes = 6;
constexpr size_t kShortestFrame = 16;

// 0 for a bad header.
size_t stated_length(const Bytes& frame)
{
    if (frame.size() < kHeaderBytes) return 0;
    const std::vector<uint16_t> header = test::to_words(std::span(frame).first(kHeaderBytes));
    fmi_frame opened;
    int words = 0;
    const auto result =
        zep_omc_int_zepi_fmi_openframe(opened, {header.data(), kHeaderBytes}, words);
    return result == kFmiOk ? 2 * words : 0;
}

// The signature covers what is left of a frame without its editable fields, and only a decoder
// knows where those have moved to.
void sign_frame(Bytes& frame)
{
    static test::CoreFrontEnd front;
    static GatherScratch scratch;
    front.run(frame);
    const fed_ctx& fed = *front.fed;
    // Only a frame that starts a set of blocks has its container read.
    if (fed.decoded_blocks == 0 || !front.frame.bsi.convsync) return;
    if (fed.frame_state != kFrameGood) return;
    const auto container = find_container(fed, front.frame.bsi, scratch);
    if (!container) return;
    const auto signed_bytes = signed_frame_bytes(fed, front.frame, scratch);
    if (!signed_bytes) return;
    sign_container(*container, *signed_bytes);

    test::BitString bits;
    bits.append(frame);
    const uint8_t* next = scratch.skip_bytes.data();
    for (const fed_blk& block : std::span(fed.blocks).first(fed.decoded_blocks)) {
        const size_t first = block.skip_cursor.position;
        const size_t end = std::min<size_t>(first + 8 * block.skipl, bits.size() - 7);
        for (size_t bit = first; block.skiple && bit < end; bit += 8) bits.set(bit, *next++, 8);
    }
    frame = bits.bytes();
    test::renew_crcs(frame);
}

}  // namespace

void repair_frame(Bytes& frame)
{
    const size_t length = stated_length(frame);
    if (length < kShortestFrame) return;
    frame.resize(length);
    test::renew_crcs(frame);
    sign_frame(frame);
}

void sign_container(std::span<uint8_t> container, std::span<const uint8_t> signed_frame_bytes)
{
    std::vector<uint64_t> storage(4096);
    const pym_md_mem memory{.size = std::span(storage).size_bytes(), .start = storage.data()};
    pym_arena arena;
    open_arena(memory, arena);
    pym_md_set& set = *new_set(arena);
    Bytes primary(32);
    Bytes secondary(32);
    pym_protection tags{.primary = primary.data(), .secondary = secondary.data()};
    pym_brw stream = open_bit_stream(container);
    if (failed(zep_omc_int_pym_parse_bitstream(stream, arena, memory, &tags, set))) return;

    const Bytes key = test::configured_key(set.config.key_id);
    primary = test::hmac_sha256(
        key, test::concatenated({signed_frame_bytes.begin(), signed_frame_bytes.end()},
                                {container.begin(), container.end()}));
    secondary = test::hmac_sha256(key, primary);
    tags.primary = primary.data();
    tags.secondary = secondary.data();
    restore_protection_bits(stream, tags);
}

const Bytes& recovery_stream()
{
    static const Bytes stream = test::concatenated(
        Bytes(2 * kMaxFrameWords), test::joined(test::tone_frames({.kbps = 64}, 5)));
    return stream;
}

}  // namespace fuzz
