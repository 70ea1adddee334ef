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

using HeaderBytes = std::array<uint8_t, kHeaderBytes>;

// Returns whether the buffer then holds `size` bytes.
bool fill_to(FrameBuffer& buffer, int size, ByteSpan& bytes)
{
    const size_t count = std::min<size_t>(std::max(size - buffer.fill, 0), bytes.size());
    // An empty span may have no data at all.
    if (count > 0) std::memcpy(buffer.bytes() + buffer.fill, bytes.data(), count);
    buffer.fill += static_cast<int>(count);
    bytes = bytes.subspan(count);
    return buffer.fill >= size;
}

// While the search runs the buffer holds a header, or more when it resumes inside a damaged frame.
void drop_first_byte(FrameBuffer& buffer)
{
    std::memmove(buffer.bytes(), buffer.bytes() + 1, buffer.fill - 1);
    --buffer.fill;
}

bool is_swapped(const FrameBuffer& buffer)
{
    return buffer.words[0] == kSwappedSyncWord;
}

// False for anything but the sync word and a supported header.
bool peek_frame_size(const HeaderBytes& bytes, int& frame_words, int* bsid = nullptr)
{
    std::array<uint16_t, kHeaderWords> header;
    std::memcpy(header.data(), bytes.data(), kHeaderBytes);
    if (header[0] == kSwappedSyncWord) {
        swap_bytes(header);
    } else if (header[0] != kSyncWord) {
        return false;
    }
    bs_cursor cursor;
    zep_omc_int_bsod_init(header, 0, cursor);
    bsi_info fields;
    const bool is_supported = zep_omc_int_bsid_getfrmsize(cursor, fields, frame_words) == kOk;
    if (bsid != nullptr) *bsid = fields.bsid;
    return is_supported;
}

HeaderBytes header_of(const FrameBuffer& buffer)
{
    HeaderBytes header;
    std::memcpy(header.data(), buffer.words.data(), kHeaderBytes);
    return header;
}

enum class Gathered { needs_input, unsupported_header, whole_frame };

Gathered gather_frame(FrameBuffer& buffer, ByteSpan& bytes)
{
    for (; fill_to(buffer, kHeaderBytes, bytes); drop_first_byte(buffer)) {
        if (buffer.words[0] != kSyncWord && !is_swapped(buffer)) continue;
        int frame_words = 0;
        if (!peek_frame_size(header_of(buffer), frame_words)) return Gathered::unsupported_header;
        if (frame_words < kHeaderWords) continue;
        const bool is_whole = fill_to(buffer, 2 * frame_words, bytes);
        return is_whole ? Gathered::whole_frame : Gathered::needs_input;
    }
    return Gathered::needs_input;
}

// A gathered frame, whose first `swapped_bytes` may have been swapped in place since. Of a frame
// that the end of the stream cut short, only the first `end` bytes arrived.
struct Arrived {
    const FrameBuffer& buffer;
    int swapped_bytes = 0;
    int end = buffer.fill;

    uint8_t operator[](int at) const
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.words.data());
        return bytes[at < swapped_bytes ? at ^ 1 : at];
    }
};

bool is_sync_word(uint8_t first, uint8_t second)
{
    const auto word = static_cast<uint16_t>(second << 8 | first);
    return word == kSyncWord || word == kSwappedSyncWord;
}

// Whether a frame of this syntax and size has been in the grid, as a frame of the stream would.
// Before a sound frame has shown what the stream is, any frame could be one of it.
bool is_like_a_known_frame(const tsid_ctx& tsid, int bsid, int frame_words)
{
    if (!tsid.start.is_vouched) return true;
    return std::ranges::any_of(tsid.grid, [&](const ProgramRow& row) {
        return std::ranges::any_of(row, [&](const omc_frame_desc& slot) {
            return slot.header[kFormatBsid] == bsid &&
                   std::abs(slot.header[kFormatFrameWords] - frame_words) <= 1;
        });
    });
}

// The first place after the start where a frame of the stream could begin, or 0. A header that
// reaches beyond `end` is checked once the input has brought it.
int find_inner_frame(const tsid_ctx& tsid, const Arrived& frame, int end)
{
    for (int at = 1; at + 2 <= end; ++at) {
        if (!is_sync_word(frame[at], frame[at + 1])) continue;
        if (at + kHeaderBytes > end) return at;
        HeaderBytes header;
        for (int i = 0; i < kHeaderBytes; ++i) header[i] = frame[at + i];
        int frame_words = 0;
        int bsid = 0;
        if (peek_frame_size(header, frame_words, &bsid) && frame_words >= kHeaderWords &&
            is_like_a_known_frame(tsid, bsid, frame_words)) {
            return at;
        }
    }
    return 0;
}

// The bytes that the last frame gathered beyond where the next one starts.
struct Carried {
    std::array<uint8_t, sizeof(FrameBuffer::words)> bytes;
    int count = 0;

    Carried(const Arrived& frame, int start, int end)
    {
        for (int at = start; at < end; ++at) bytes[count++] = frame[at];
    }
};

// Without a free frame buffer the carried bytes are lost.
void start_with(tsid_ctx& tsid, const Carried& carried)
{
    tsid.partial = zep_omc_int_mem_alloc(tsid.pools->buffers);
    if (tsid.partial == nullptr) {
        tsid.damaged_tail = 0;
        return;
    }
    std::memcpy(tsid.partial->bytes(), carried.bytes.data(), carried.count);
    tsid.partial->fill = carried.count;
}

// Where a header that failed its CRC goes: where the history expects a frame, or else, before the
// history knows the stream, where the header itself says, if that keeps the order of substreams.
bool place_damaged_frame(const tsid_ctx& tsid, omc_frame_desc& frame)
{
    int strmtyp = 0;
    int substreamid = 0;
    if (zep_omc_int_tsh_estimatestreamtypeid(tsid.history, strmtyp, substreamid) ==
        HistoryResult::ok) {
        frame.header[kFormatStrmtyp] = static_cast<uint16_t>(strmtyp);
        frame.header[kFormatSubstreamid] = static_cast<uint16_t>(substreamid);
        return true;
    }
    strmtyp = frame.header[kFormatStrmtyp];
    substreamid = frame.header[kFormatSubstreamid];
    const bool begins_next_slice = strmtyp == kIndependentStream && substreamid == 0 &&
                                   zep_omc_int_frmd_ispresent(tsid.grid[0][kIndependentSlot]);
    tsh_history trial = tsid.history;
    return begins_next_slice ||
           zep_omc_int_tsh_recordframe(trial, strmtyp, substreamid) == HistoryResult::ok;
}

// Junk can hold a sync word and a header. What it claims then is no frame: it has little of the
// format that the stream has in that place, while a frame whose header took a hit differs in one
// value at most.
bool has_format_of_its_place(const tsid_ctx& tsid, const omc_frame_desc& frame)
{
    const int strmtyp = frame.header[kFormatStrmtyp];
    const int substreamid = frame.header[kFormatSubstreamid];
    const int program = strmtyp == kIndependentStream ? substreamid : tsid.cur_program;
    const omc_frame_desc& last = tsid.grid[program][slot_of_substream(strmtyp, substreamid)];
    constexpr std::array kFormat{kFormatBsid, kFormatSampleRate, kFormatNumblks, kFormatAcmod};
    return format_differences(frame.header, last.header, kFormat) <= 1;
}

// A frame that failed its CRC costs that frame only. Where a sound frame may begin inside the
// bytes that it claimed, the input resumes there; a frame in the place of a lost one is concealed,
// junk is dropped.
void register_damaged_frame(tsid_ctx& tsid, omc_frame_desc& frame, bool swapped, int inner_frame,
                            uint64_t end)
{
    if (hold_damaged_frame(tsid, frame, end)) return;
    if (!place_damaged_frame(tsid, frame)) return;
    if (inner_frame > 0 && !has_format_of_its_place(tsid, frame)) return;
    if (hides_layout(tsid, frame)) {
        zep_omc_int_tsid_invalidate(tsid);
        return;
    }
    frame.state = kCrc1Failed;
    zep_omc_int_tsid_registerframe(tsid, frame, swapped);
}

// Where the bit stream information of a checked frame ends, in bytes.
int header_end(const omc_frame_desc& frame)
{
    return std::max(kHeaderBytes, (frame.reader->cursor.position + 7) / 8);
}

// Whether the bytes from the sync word at `inner` on repeat those before it.
bool repeats_from(const Arrived& frame, int inner, int end)
{
    for (int at = 0; at < inner && at + inner < end; ++at) {
        if (frame[at] != frame[at + inner]) return false;
    }
    return true;
}

// A damaged frame with a sync word inside it that is no frame at all: junk that ran into the next
// frame within its header, or the stream's own header over and over. A frame cut short holds some
// audio of its own before the next one, though in silence or a steady tone the next frame may
// repeat it byte for byte.
bool is_junk(const omc_frame_desc& frame, const Arrived& arrived, int inner_frame)
{
    constexpr int kLongestRepeatedHeader = 64;  // bytes
    if (inner_frame == 0) return false;
    return inner_frame < header_end(frame) || (inner_frame <= kLongestRepeatedHeader &&
                                               repeats_from(arrived, inner_frame, arrived.end));
}

struct Checked {
    int32_t result = ZEPI_OMC_OK;
    int resume_at = 0;  // in the frame's bytes; 0 to go on after them
};

// Where a frame lies in the input, in bytes.
struct Span {
    uint64_t start = 0;
    uint64_t end = 0;
};

Checked check_and_register(tsid_ctx& tsid, omc_frame_desc& frame, Span span, int arrived_bytes)
{
    FrameBuffer& buffer = *frame.buffer;
    const bool swapped = is_swapped(buffer);
    tsid.registering_start = span.start;
    if (swapped) swap_bytes(std::span(buffer.words).first(buffer.fill / 2));
    const Arrived arrived{buffer, swapped ? buffer.fill : 0, std::min(arrived_bytes, buffer.fill)};
    // A frame found inside a damaged one counts only if it is sound itself.
    const int outer_tail = std::exchange(tsid.damaged_tail, 0);

    int frame_words = 0;
    if (frame.reader == nullptr ||
        zep_omc_int_zepi_fmi_openframe(*frame.reader, buffer.data(), frame_words) != kFmiOk ||
        2 * frame_words > buffer.fill) {
        if (outer_tail == 0) confirm_held_frame(tsid, span.start);
        return {ZEPI_OMC_ERR_BAD_FRAME, outer_tail};
    }
    const int result = zep_omc_int_zepi_fmi_getframeparam(*frame.reader, buffer.data(),
                                                          kParamFormat, frame.header, frame.state);
    if (frame.reader->status == kCrc1Failed) {
        // Junk may hold more false headers before the frame that it runs into.
        if (outer_tail > 0) {
            note_inner_header(tsid, frame);
            const int next_inner = find_inner_frame(tsid, arrived, outer_tail);
            if (next_inner > 0) tsid.damaged_tail = outer_tail - next_inner;
            return {ZEPI_OMC_OK, next_inner > 0 ? next_inner : outer_tail};
        }
        confirm_held_frame(tsid, span.start);
        const int inner_frame = find_inner_frame(tsid, arrived, arrived.end);
        // Where the stream ends within it, only a frame after it shows that its time has passed.
        const bool has_passed = arrived.end == buffer.fill || inner_frame > 0;
        if (has_passed && !is_junk(frame, arrived, inner_frame))
            register_damaged_frame(tsid, frame, swapped, inner_frame, span.end);
        if (inner_frame > 0) tsid.damaged_tail = buffer.fill - inner_frame;
        return {ZEPI_OMC_OK, inner_frame};
    }
    confirm_held_frame(tsid, span.start);
    if (result != kFmiOk && result != kFmiWarning) return {ZEPI_OMC_OK, outer_tail};
    register_sound_frame(tsid, frame, swapped);
    // An AC-3 frame cut short behind its first section plays that, and the next frame may begin
    // inside what it claimed.
    const int inner_frame =
        frame.reader->status == kCrc2Failed ? find_inner_frame(tsid, arrived, arrived.end) : 0;
    if (inner_frame > 0) tsid.damaged_tail = buffer.fill - inner_frame;
    return {result == kFmiWarning ? ZEPI_OMC_WARN_HEADER : ZEPI_OMC_OK, inner_frame};
}

// On every path the input lets go of both pool items; a slot that wants them has its own
// references. The buffer holds the input up to `position`.
int32_t register_gathered_frame(tsid_ctx& tsid, uint64_t position)
{
    omc_frame_desc frame;
    frame.buffer = std::exchange(tsid.partial, nullptr);
    frame.reader = zep_omc_int_mem_alloc(tsid.pools->readers);
    FrameBuffer& buffer = *frame.buffer;
    // Bytes carried over from a damaged frame may reach beyond this one.
    const int gathered = buffer.fill;
    int frame_words = 0;
    peek_frame_size(header_of(buffer), frame_words);
    buffer.fill = 2 * frame_words;
    const Arrived arrived{buffer, is_swapped(buffer) ? buffer.fill : 0};
    const uint64_t start = position - gathered;
    const Checked checked = check_and_register(tsid, frame, {start, start + buffer.fill}, gathered);
    const int next_start = checked.resume_at > 0 ? checked.resume_at : buffer.fill;
    const Carried carried(arrived, next_start, gathered);
    zep_omc_int_frmd_release(frame, *tsid.pools);
    if (carried.count > 0) start_with(tsid, carried);
    return checked.result;
}

// Without a supported header where a damaged frame had a sync word, the input goes on after the
// damaged frame. False while the header is incomplete.
bool check_inner_header(tsid_ctx& tsid, ByteSpan& bytes)
{
    FrameBuffer& buffer = *tsid.partial;
    if (tsid.damaged_tail == 0) return true;
    if (!fill_to(buffer, kHeaderBytes, bytes)) return false;
    int frame_words = 0;
    if (peek_frame_size(header_of(buffer), frame_words) && frame_words >= kHeaderWords) return true;
    buffer.fill -= tsid.damaged_tail;
    std::memmove(buffer.bytes(), buffer.bytes() + tsid.damaged_tail, buffer.fill);
    tsid.damaged_tail = 0;
    return true;
}

bool start_partial_frame(tsid_ctx& tsid, tsid_ctx& main_input)
{
    tsid.partial = zep_omc_int_mem_alloc(tsid.pools->buffers);
    if (tsid.partial == nullptr && zep_omc_int_tsid_drop_lone_copies(main_input))
        tsid.partial = zep_omc_int_mem_alloc(tsid.pools->buffers);
    if (tsid.partial != nullptr) tsid.partial->fill = 0;
    return tsid.partial != nullptr;
}

int32_t take_frames(tsid_ctx& tsid, tsid_ctx& main_input, ByteSpan& bytes)
{
    const omc_frame_desc& reference = main_input.first_frame();
    int32_t last_frame = ZEPI_OMC_OK;
    bool has_warned = false;
    const size_t given = bytes.size();
    while (tsid.state == SliceState::collecting) {
        if (register_vouched_frame(tsid)) continue;
        if (bytes.empty()) break;
        if (tsid.partial == nullptr && !start_partial_frame(tsid, main_input))
            return ZEPI_OMC_ERR_UNAVAILABLE;
        if (!check_inner_header(tsid, bytes)) break;
        const Gathered gathered = gather_frame(*tsid.partial, bytes);
        if (gathered == Gathered::needs_input) break;
        // Its six bytes may hold the start of the next frame. A call that returned before it
        // took a byte would stall the caller, so one on bytes carried over goes on.
        if (gathered == Gathered::unsupported_header) {
            drop_first_byte(*tsid.partial);
            if (bytes.size() < given) return ZEPI_OMC_ERR_BAD_FRAME;
            last_frame = ZEPI_OMC_ERR_BAD_FRAME;
            continue;
        }
        last_frame = register_gathered_frame(tsid, tsid.taken + (given - bytes.size()));
        has_warned |= last_frame == ZEPI_OMC_WARN_HEADER;
    }
    if (tsid.state == SliceState::complete) zep_omc_int_tsid_validate(tsid, reference);

    if (last_frame == ZEPI_OMC_ERR_BAD_FRAME) return last_frame;
    if (tsid.invalid) return ZEPI_OMC_ERR_INVALID_SLICE;
    return has_warned ? ZEPI_OMC_WARN_HEADER : ZEPI_OMC_OK;
}

// Made up with zeros to the length that its header claims, a frame that the end of the stream
// cut short goes through the checks of any frame. False for less than a header.
bool pad_unfinished_frame(FrameBuffer& buffer)
{
    int frame_words = 0;
    if (buffer.fill < kHeaderBytes || !peek_frame_size(header_of(buffer), frame_words))
        return false;
    std::memset(buffer.bytes() + buffer.fill, 0, std::max(2 * frame_words - buffer.fill, 0));
    return true;
}

}  // namespace

void collect_unfinished_frame(tsid_ctx& tsid, tsid_ctx& main_input)
{
    const omc_frame_desc& reference = main_input.first_frame();
    ByteSpan none;
    while (tsid.state == SliceState::collecting) {
        if (register_vouched_frame(tsid)) continue;
        if (tsid.partial == nullptr || !check_inner_header(tsid, none)) break;
        const Gathered gathered = gather_frame(*tsid.partial, none);
        if (gathered == Gathered::unsupported_header) {
            drop_first_byte(*tsid.partial);
            continue;
        }
        if (gathered == Gathered::needs_input && !pad_unfinished_frame(*tsid.partial)) break;
        register_gathered_frame(tsid, tsid.taken);
    }
    if (tsid.state == SliceState::complete) zep_omc_int_tsid_validate(tsid, reference);
}

int32_t collect_frames(tsid_ctx& tsid, tsid_ctx& main_input, ByteSpan& bytes)
{
    const size_t given = bytes.size();
    if (given > 0 && std::exchange(tsid.input_ran_out, false)) note_new_input(tsid);
    const int32_t result = take_frames(tsid, main_input, bytes);
    tsid.taken += given - bytes.size();
    if (given > 0) tsid.input_ran_out = bytes.empty();
    return result;
}

}  // namespace omc
