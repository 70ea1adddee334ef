/*
 * Cuts an AC-3 or E-AC-3 byte stream into time slices and stamps each with the playing time before
 * it. `next` has `refill` top up the buffer, then walks from header to header with `parseHeader`
 * until a second slice begins or the size limit is reached. `mTaken` marks how much of the buffer
 * has been handed out, and `mTimeUs` sums the durations. A returned slice points into that buffer,
 * so it has to be used before the next call.
 */
#include "tools/host/client/time_slice_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#include "common/bit_io.h"

namespace host {
namespace {

constexpr size_t kHeaderBytes = 6;
constexpr std::array kSampleRates = {48000, 44100, 32000};
constexpr std::array kBlockCounts = {1, 2, 3, 6};
constexpr std::array kKilobitRates = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                      192, 224, 256, 320, 384, 448, 512, 576, 640};

struct FrameHeader {
    size_t bytes;
    double durationUs;
    bool beginsTimeSlice;
};

// ATSC A/52 clauses 5.4.1 and E.1.2, in either byte order.
std::optional<FrameHeader> parseHeader(std::span<const uint8_t> stream)
{
    if (stream.size() < kHeaderBytes) return std::nullopt;
    // A first byte of 0x77 means that the bytes of each pair are swapped. `i ^ 1` then reads 1, 0,
    // 3, 2 and so on, which stays in range because the header's length is even.
    const size_t swap = stream[0] == 0x77 ? 1 : 0;
    std::array<uint8_t, kHeaderBytes> header;
    for (size_t i = 0; i < kHeaderBytes; ++i) header[i] = stream[i ^ swap];
    const auto field = [&](size_t position, unsigned width) {
        return zep::peek_bits(header, position, width);
    };

    const uint32_t fscod = field(32, 2);
    const uint32_t bsid = field(40, 5);
    // Refusing `fscod` 3 also keeps the index into `kSampleRates` in range.
    if (field(0, 16) != 0x0B77 || fscod >= kSampleRates.size() || bsid > 16) return std::nullopt;
    const int rate = kSampleRates[fscod];

    if (bsid <= 10) {
        const uint32_t frmsizecod = field(34, 6);
        if (frmsizecod / 2 >= kKilobitRates.size()) return std::nullopt;
        // For 384 kbit/s, 48000 Hz gives 768 words, or 1536 bytes. At 44100 Hz the division leaves
        // a fraction: 835 words, and 836 for the odd code.
        const size_t words =
            kKilobitRates[frmsizecod / 2] * 96000 / rate + (rate == 44100 ? frmsizecod % 2 : 0);
        return FrameHeader{2 * words, 1536e6 / rate, true};
    }
    constexpr uint32_t kDependent = 1;
    // Dependent frames and further programs play at the same time as the first program, so they
    // join its slice and add no time.
    const bool isFirstProgram = field(16, 2) != kDependent && field(18, 3) == 0;
    return FrameHeader{2 * (size_t{field(21, 11)} + 1), kBlockCounts[field(34, 2)] * 256e6 / rate,
                       isFirstProgram};
}

}  // namespace

std::optional<TimeSlice> TimeSliceReader::next()
{
    refill();
    const auto ahead = std::span<const uint8_t>(mBuffer).subspan(mTaken);
    if (ahead.empty()) return std::nullopt;

    const size_t limit = std::min(ahead.size(), mMaxSliceBytes);
    size_t length = 0;
    double durationUs = 0;
    while (length < limit) {
        auto frame = parseHeader(ahead.subspan(length));
        // A header in junk seldom leads to the next one, and must not take the stream's time.
        const size_t next = length + (frame ? frame->bytes : 0);
        // A frame that reaches the end of the buffered bytes has no successor to check and is
        // accepted as it is.
        if (frame && next < ahead.size() && !parseHeader(ahead.subspan(next))) frame.reset();
        if (frame && frame->beginsTimeSlice) {
            // A duration already set means that this frame opens the next slice. Junk before the
            // first frame stays in the current one.
            if (durationUs != 0) break;
            durationUs = frame->durationUs;
        }
        // Without a header the search moves on by one byte. The limit also cuts a frame that is
        // longer than a slice may be.
        length = std::min(length + (frame ? frame->bytes : 1), limit);
    }

    const TimeSlice slice{ahead.first(length), static_cast<int64_t>(mTimeUs)};
    mTaken += length;
    // Summed as a double: a frame at 44100 Hz lasts 34829.93 µs, and dropping the fraction each
    // time would let the stamps drift. A slice of junk adds nothing, so the next one has the same
    // stamp.
    mTimeUs += durationUs;
    return slice;
}

// Keeps a whole slice and the header after it in the buffer, as far as the file goes.
void TimeSliceReader::refill()
{
    const size_t left = mBuffer.size() - mTaken;
    if (left >= mMaxSliceBytes + kHeaderBytes || std::feof(mFile) != 0) return;
    mBuffer.erase(mBuffer.begin(), mBuffer.begin() + static_cast<ptrdiff_t>(mTaken));
    mTaken = 0;
    // Fewer than `mMaxSliceBytes` + `kHeaderBytes` bytes are left here, so there is room to read
    // more than a whole slice. The second resize trims the buffer to what the file gave.
    mBuffer.resize(2 * mMaxSliceBytes + kHeaderBytes);
    mBuffer.resize(left + std::fread(mBuffer.data() + left, 1, mBuffer.size() - left, mFile));
    if (std::ferror(mFile) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot read the input");
}

}  // namespace host
