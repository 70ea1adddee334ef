#include "decoder/api/input/byte_input.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "decoder/core/frame/result_codes.h"
#include "zepdec/decoder/results.h"

namespace omc {
namespace {

using ByteSpan = std::span<const uint8_t>;

// They end with the bsid, and hold the frame size in both syntaxes.
constexpr int kHeaderWords = 3;
constexpr int kHeaderBytes = 2 * kHeaderWords;
// What a little-endian host reads from a stream in the standard byte order.
constexpr int kSwappedSyncWord = __builtin_bswap16(kSyncWord);

// Returns whether the buffer then holds `size` bytes.
bool fill_to(FrameBuffer& buffer, int size, ByteSpan& bytes)
{
    const size_t count = std::min<size_t>(std::max(size - buffer.fill, 0), bytes.size());
    std::memcpy(buffer.bytes() + buffer.fill, bytes.data(), count);
    buffer.fill += static_cast<int>(count);
    bytes = bytes.subspan(count);
    return buffer.fill >= size;
}

void drop_first_byte(FrameBuffer& buffer)
{
    std::memmove(buffer.bytes(), buffer.bytes() + 1, kHeaderBytes - 1);
    --buffer.fill;
}

bool is_swapped(const FrameBuffer& buffer)
{
    return buffer.words[0] == kSwappedSyncWord;
}

// False for an unsupported header.
bool peek_frame_size(const FrameBuffer& buffer, int& frame_words)
{
    std::array<uint16_t, kHeaderWords> header;
    std::copy_n(buffer.words.begin(), kHeaderWords, header.begin());
    if (is_swapped(buffer)) swap_bytes(header);
    bs_cursor cursor;
    zep_omc_int_bsod_init(header, 0, cursor);
    bsi_info fields;
    return zep_omc_int_bsid_getfrmsize(cursor, fields, frame_words) == kOk;
}

enum class Gathered { needs_input, unsupported_header, whole_frame };

Gathered gather_frame(FrameBuffer& buffer, ByteSpan& bytes)
{
    for (; fill_to(buffer, kHeaderBytes, bytes); drop_first_byte(buffer)) {
        if (buffer.words[0] != kSyncWord && !is_swapped(buffer)) continue;
        int frame_words = 0;
        if (!peek_frame_size(buffer, frame_words)) return Gathered::unsupported_header;
        if (frame_words < kHeaderWords) continue;
        const bool is_whole = fill_to(buffer, 2 * frame_words, bytes);
        return is_whole ? Gathered::whole_frame : Gathered::needs_input;
    }
    return Gathered::needs_input;
}

// A header that failed its CRC says nothing, so the frame goes where the history expects one.
void register_damaged_frame(tsid_ctx& tsid, omc_frame_desc& frame, bool swapped)
{
    int strmtyp = 0;
    int substreamid = 0;
    const HistoryResult estimate =
        zep_omc_int_tsh_estimatestreamtypeid(tsid.history, strmtyp, substreamid);
    if (estimate != HistoryResult::ok) return zep_omc_int_tsid_invalidate(tsid);
    frame.state = kCrc1Failed;
    frame.header[kFormatStrmtyp] = static_cast<uint16_t>(strmtyp);
    frame.header[kFormatSubstreamid] = static_cast<uint16_t>(substreamid);
    zep_omc_int_tsid_registerframe(tsid, frame, swapped);
}

int32_t check_and_register(tsid_ctx& tsid, omc_frame_desc& frame)
{
    FrameBuffer& buffer = *frame.buffer;
    const bool swapped = is_swapped(buffer);
    if (swapped) swap_bytes(std::span(buffer.words).first(buffer.fill / 2));

    int frame_words = 0;
    if (frame.reader == nullptr ||
        zep_omc_int_zepi_fmi_openframe(*frame.reader, buffer.data(), frame_words) != kFmiOk ||
        2 * frame_words > buffer.fill) {
        return ZEPI_OMC_ERR_BAD_FRAME;
    }
    const int result = zep_omc_int_zepi_fmi_getframeparam(*frame.reader, buffer.data(),
                                                          kParamFormat, frame.header, frame.state);
    if (frame.reader->status == kCrc1Failed) {
        register_damaged_frame(tsid, frame, swapped);
    } else if (result == kFmiOk || result == kFmiWarning) {
        zep_omc_int_tsid_registerframe(tsid, frame, swapped);
    }
    return result == kFmiWarning ? ZEPI_OMC_WARN_HEADER : ZEPI_OMC_OK;
}

// On every path the input lets go of both pool items; a slot that wants them has its own
// references.
int32_t register_gathered_frame(tsid_ctx& tsid)
{
    omc_frame_desc frame;
    frame.buffer = std::exchange(tsid.partial, nullptr);
    frame.reader = zep_omc_int_mem_alloc(tsid.pools->readers);
    const int32_t result = check_and_register(tsid, frame);
    zep_omc_int_frmd_release(frame, *tsid.pools);
    return result;
}

bool start_partial_frame(tsid_ctx& tsid, tsid_ctx& main_input)
{
    tsid.partial = zep_omc_int_mem_alloc(tsid.pools->buffers);
    if (tsid.partial == nullptr && zep_omc_int_tsid_drop_lone_copies(main_input))
        tsid.partial = zep_omc_int_mem_alloc(tsid.pools->buffers);
    if (tsid.partial != nullptr) tsid.partial->fill = 0;
    return tsid.partial != nullptr;
}

}  // namespace

int32_t collect_frames(tsid_ctx& tsid, tsid_ctx& main_input, ByteSpan& bytes)
{
    const omc_frame_desc& reference = main_input.first_frame();
    int32_t last_frame = ZEPI_OMC_OK;
    bool has_warned = false;
    while (!bytes.empty() && tsid.state == SliceState::collecting) {
        if (tsid.partial == nullptr && !start_partial_frame(tsid, main_input))
            return ZEPI_OMC_ERR_UNAVAILABLE;
        const Gathered gathered = gather_frame(*tsid.partial, bytes);
        if (gathered == Gathered::needs_input) break;
        if (gathered == Gathered::unsupported_header) {
            drop_partial_frame(tsid);
            return ZEPI_OMC_ERR_BAD_FRAME;
        }
        last_frame = register_gathered_frame(tsid);
        has_warned |= last_frame == ZEPI_OMC_WARN_HEADER;
    }
    if (tsid.state == SliceState::complete) zep_omc_int_tsid_validate(tsid, reference);

    if (last_frame == ZEPI_OMC_ERR_BAD_FRAME) return last_frame;
    if (tsid.invalid) return ZEPI_OMC_ERR_INVALID_SLICE;
    return has_warned ? ZEPI_OMC_WARN_HEADER : ZEPI_OMC_OK;
}

}  // namespace omc
