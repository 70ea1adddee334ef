/*
 * Decides whether a run of words is a usable tuning and then turns it into records and tables. The
 * parse goes from cheap to costly checks: magic, header counts, memory budgets, length, section
 * counts, checksum, and last a dry run of read_tuning that stores no tables. Unpacking repeats
 * that read over the same words with real memory, so it relies on an accepted verdict and on words
 * that have not changed since. A parsed blob points at the caller's words, which must stay alive
 * until they are unpacked.
 */
#include "postproc/spatial/virtualizer/advanced/tuning_blob.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "postproc/spatial/virtualizer/advanced/renderer.h"

namespace nuv {
namespace {

constexpr int32_t kMagic = 0x7072;
constexpr uint16_t kChecksumSeed = 0xA569;
constexpr size_t kFirstCheckedWord = 2;
// The magic word, the checksum, three switches and every count. Each blob is longer.
constexpr size_t kLongestHeader = 14;

bool is_16_bit(int32_t word)
{
    return word == static_cast<int16_t>(word);
}

// Counts of at most 32767 keep the sums and products made from them below far from wrapping.
bool is_count(int32_t word)
{
    return word >= 0 && is_16_bit(word);
}

// Leaves `next` at the data.
std::optional<BlobHeader> read_header(const int32_t*& next)
{
    BlobHeader header;
    for (bool* present : {&header.has_sections, &header.has_model, &header.has_extension}) {
        if (!is_16_bit(*next)) return std::nullopt;
        *present = *next++ != 0;
    }
    // read_model needs the response_shift that read_sections leaves in the records, so a model
    // cannot come without sections.
    if (header.has_model && !header.has_sections) return std::nullopt;

    bool is_sound = true;
    const auto read_counts = [&](bool present, std::initializer_list<uint32_t*> counts) {
        if (!present) return;
        for (uint32_t* count : counts) {
            // A bad count clears the flag but does not stop the loop; the header is then dropped
            // as a whole.
            is_sound &= is_count(*next);
            *count = static_cast<uint32_t>(*next++);
        }
    };
    read_counts(header.has_sections, {&header.bands, &header.sections, &header.section_responses,
                                      &header.processing_sizes[0], &header.processing_sizes[1]});
    read_counts(header.has_model,
                {&header.selectors, &header.selected_values, &header.ear_responses});
    read_counts(header.has_extension, {&header.extension_entries});
    if (!is_sound || header.bands > kHybridSlotStride) return std::nullopt;
    return header;
}

// The budgets are part of the format, and more than the tables need.
uint64_t table_budget(const BlobHeader& header)
{
    const uint64_t sections = 708ull * header.section_responses + 8ull * header.sections + 9509;
    const uint64_t model =
        1568ull * header.ear_responses + 4ull * (header.selectors + header.selected_values) + 927;
    // With 46 entries and nothing else the tables take 1483 * 46 + 2375 = 70593 bytes, within
    // kTuningTableBytes; a 47th makes 72076, which is too large.
    const uint64_t extension = 1483ull * header.extension_entries + 2375;
    return header.has_sections * sections + header.has_model * model +
           header.has_extension * extension;
}

uint64_t renderer_budget(const BlobHeader& header, uint64_t section_total)
{
    return 2696 * section_total +
           2560ull * (header.processing_sizes[0] + header.processing_sizes[1]) + 17888;
}

// The data, and the padding behind it that a blob has unless it holds both sections and a model.
size_t checked_data_words(const BlobHeader& header)
{
    // The factors follow the fields that read_tuning takes, such as 16 + 8 + 4 = 28 words per
    // band. Change both together.
    const size_t sections =
        28 * header.bands + 2 * header.sections + 171 * header.section_responses + 79;
    const size_t model =
        header.selectors + header.selected_values + 380 * header.ear_responses + 79;
    const size_t extension = 314 * header.extension_entries + 1;
    return header.has_sections * sections + header.has_model * model +
           header.has_extension * extension + 11;
}

bool checksum_matches(std::span<const int32_t> words, int32_t checksum)
{
    // Words 1 and 2 alone would give 0xA569 ^ 1 ^ 2 = 0xA56A. Sign extension sets the upper halves
    // of negative words, so the comparison takes the low 16 bits.
    const int32_t sum =
        std::accumulate(words.begin(), words.end(), int32_t{kChecksumSeed}, std::bit_xor{});
    return std::all_of(words.begin(), words.end(), is_16_bit) &&
           static_cast<uint16_t>(sum) == static_cast<uint16_t>(checksum);
}

}  // namespace

ParsedBlob NUV_TVOX_PVT_advvirt_tuning_parse(const int32_t* blob, size_t words)
{
    if (words < kLongestHeader || blob[0] != kMagic) return {BlobVerdict::damaged};
    const int32_t* const checked = blob + kFirstCheckedWord;
    const int32_t* data = checked;
    const std::optional<BlobHeader> header = read_header(data);
    if (!header) return {BlobVerdict::damaged};
    // With kLengthFromHeader the length test below cannot fail, so the budgets must bound the
    // counts before anything behind the header is read. The section total is not known yet and
    // enters as 0.
    if (table_budget(*header) > kTuningTableBytes || renderer_budget(*header, 0) > kRendererBytes) {
        return {BlobVerdict::too_large};
    }
    const size_t counted_end = static_cast<size_t>(data - blob) + checked_data_words(*header);
    if (counted_end > words) return {BlobVerdict::damaged};

    // The first data word is the response shift; the section counts follow it. Without sections
    // the span is empty and the total 0.
    const std::span section_counts(data + 1, header->sections);
    if (!std::all_of(section_counts.begin(), section_counts.end(), is_count)) {
        return {BlobVerdict::damaged};
    }
    const uint64_t total =
        std::accumulate(section_counts.begin(), section_counts.end(), uint64_t{0});
    if (renderer_budget(*header, total) > kRendererBytes) return {BlobVerdict::too_large};
    if (!checksum_matches({checked, data + checked_data_words(*header)}, blob[1])) {
        return {BlobVerdict::damaged};
    }

    // A dry run, so that a blob with unsound contents never touches the tables in use.
    TuningRecords records;
    if (!read_tuning(*header, data, zep::Carver{}, records)) return {BlobVerdict::damaged};
    ParsedBlob parsed{BlobVerdict::accepted, *header, data};
    if (header->has_model) parsed.sample_rate = records.model.sample_rate;
    return parsed;
}

nuv_tvox_advvirt_tuning unpack_tuning(const ParsedBlob& blob, TuningStorage& storage)
{
    const BlobHeader& header = blob.header;
    TuningRecords& records = storage.records;
    // The result needs no test, because the dry run has already passed on these words.
    read_tuning(header, blob.data, zep::Carver(storage.tables.data()), records);
    return {header.has_sections ? &records.sections : nullptr,
            header.has_model ? &records.model : nullptr,
            header.has_extension ? &records.extension : nullptr};
}

}  // namespace nuv
