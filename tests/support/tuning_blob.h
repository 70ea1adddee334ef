// Writes tuning blobs for the advanced virtualizer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace test {

using Words = std::vector<int32_t>;

// As it stands, a head whose left ear hears everything at 0.5 and whose right ear at 0.25.
struct TuningBlob {
    // The fields are read when `words` is called, so a change to one shows in the next blob and
    // its checksum.
    bool has_sections = true;
    int32_t bands = 0;  // no room
    Words section_counts{1, 2, 3};
    int32_t section_responses = 1;
    int32_t processing_size = 1;
    int32_t response_shift = 1;

    bool has_model = true;
    int32_t sample_rate = 48000;
    int32_t shift = 2;
    // Must be at least 1, since `write_model` puts the weight in the last response.
    int32_t ear_responses = 2;  // the last one alone is heard
    Words selectors{1, 0, 1};
    int32_t selected_values = 2;
    int32_t settle_slots = 100;

    struct Entry {
        int32_t type;
        int32_t position;
    };
    std::vector<Entry> extension;
    int32_t extension_shift = 0;

    Words words() const
    {
        // Word 1 holds the place of the checksum until `seal`. The three flags after it say which
        // parts follow.
        Words blob{0x7072, 0, has_sections, has_model, !extension.empty()};
        // The counts of all parts come first, and the bodies follow in the same order: sections,
        // model, extension.
        if (has_sections) {
            append(blob, {bands, size(section_counts), section_responses, processing_size, 0});
        }
        if (has_model) append(blob, {size(selectors), selected_values, ear_responses});
        if (!extension.empty()) blob.push_back(size(extension));

        if (has_sections) write_sections(blob);
        if (has_model) write_model(blob);
        if (!extension.empty()) write_extension(blob);
        // Without a model the blob ends in zeros, 67 of them with sections and 11 without.
        if (!has_model) repeat(blob, has_sections ? 67 : 11, 0);
        // Last, because the checksum covers the words written above. Whoever alters a word of the
        // finished blob must call `seal` again to match it.
        seal(blob);
        return blob;
    }

    // Sets the checksum.
    static void seal(Words& blob)
    {
        // The cast makes the start value negative, so it widens to 0xFFFFA569 and the upper half
        // of the checksum starts as ones. Words 0 and 1 stay out of the sum, and the blob must
        // hold at least these two.
        blob[1] = static_cast<int16_t>(0xA569);
        for (size_t i = 2; i < blob.size(); ++i) blob[1] ^= blob[i];
    }

private:
    static constexpr int32_t kFiller = 77;

    static int32_t size(const auto& list) { return static_cast<int32_t>(list.size()); }
    static void append(Words& blob, const Words& words)
    {
        for (const int32_t word : words) blob.push_back(word);
    }
    static void repeat(Words& blob, int32_t count, int32_t word)
    {
        while (count-- > 0) blob.push_back(word);
    }

    void write_sections(Words& blob) const
    {
        blob.push_back(response_shift);
        append(blob, section_counts);
        // By default 3 + 0 + 171 + 22 = 196 words. The length follows the same fields that the
        // head announces.
        repeat(blob, size(section_counts) + 28 * bands + 171 * section_responses + 22, kFiller);
    }

    void write_model(Words& blob) const
    {
        append(blob, {sample_rate / 2, shift});
        // One round for each ear, left first; the weights stand 2 to 1, like 0.5 to 0.25.
        for (const int32_t weight : {8192, 4096}) {
            // Zeros for all responses but the last, which then opens with the weight. With two
            // responses an ear takes 36 zeros, the weight and 35 zeros, 72 words in all.
            repeat(blob, 36 * (ear_responses - 1), 0);
            blob.push_back(weight);
            repeat(blob, 35, 0);
        }
        repeat(blob, 2 * 36, 0);  // the paths
        // Writes pairs: two responses make 308 of them, or 616 words.
        for (int32_t bin = 0; bin < 2 * 77 * ear_responses; ++bin) append(blob, {8192, 0});
        append(blob, selectors);
        repeat(blob, selected_values, kFiller);
        append(blob, {0, 0, kFiller, kFiller, kFiller});  // both ears in one place
        append(blob, {32767, 27, 0, settle_slots});
        // Four equal zones of 13 words, whose first three pairs each span the whole 16-bit range.
        for (int zone = 0; zone < 4; ++zone) {
            append(blob, {-32768, 32767, -32768, 32767, -32768, 32767, 16384, 1, 32767, 0, 0, 32767,
                          3277});
        }
        append(blob, {8192, 8192, 0, 0, 0, 13111, 13111, 13111, 1, 0, 1});
    }

    void write_extension(Words& blob) const
    {
        blob.push_back(extension_shift);
        // An entry takes 314 words: its type, its position and 312 of filler. The shift stands
        // once, before them all.
        for (const Entry& entry : extension) {
            append(blob, {entry.type, entry.position});
            repeat(blob, 312, kFiller);
        }
    }
};

}  // namespace test
