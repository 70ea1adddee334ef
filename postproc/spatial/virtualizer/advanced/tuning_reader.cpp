/*
 * Reads the data words of a blob strictly in sequence and builds the sections, model and extension
 * records from them. One WordReader serves all three, so each part starts where the one before it
 * ended, and the model also uses the response shift of the sections. How many words are read
 * depends on the header's counts and not on the contents, except that an unsound extension stops
 * early. Failed checks are collected and reported once at the end. A dry run makes the same reads
 * and checks but leaves the tables empty.
 */
#include "postproc/spatial/virtualizer/advanced/tuning_reader.h"

#include <algorithm>
#include <cmath>

namespace nuv {
namespace {

// Beyond this a value is no longer finite.
constexpr int32_t kLargestShift = 127;
// The same for the energy of a signal that the model's two shifts together have amplified.
constexpr uint32_t kLargestGainShift = 40;

// Holds the read position, the memory for tables and a verdict that stays false once a check has
// failed.
class WordReader {
public:
    WordReader(const int32_t* words, zep::Carver memory) : next_(words), memory_(memory) {}

    bool is_sound() const { return is_sound_; }
    // Does not stop the reading. A caller that is about to use a value as an index has to ask
    // is_sound() first.
    void require(bool condition) { is_sound_ &= condition; }

    int32_t word() { return *next_++; }
    // Maps a negative word to the upper half of the range: -1 becomes 65535, which shift() then
    // refuses.
    uint32_t unsigned_word() { return static_cast<uint16_t>(word()); }
    std::span<const int32_t> ahead(size_t count) const { return {next_, count}; }

    uint32_t shift()
    {
        const uint32_t value = unsigned_word();
        require(value <= kLargestShift);
        return value;
    }

    // A Q15 value followed by its exponent.
    float floating()
    {
        // Mantissa and exponent are separate statements because the mantissa comes first in the
        // blob. The words 16384 and 3 give 0.5 * 2^3 = 4. A negative exponent is fine, as it only
        // makes the value smaller.
        const float mantissa = get<float>();
        const int32_t exponent = word();
        require(exponent <= kLargestShift);
        return std::ldexp(mantissa, exponent);
    }

    // Floats are Q15 times 2^shift.
    template <class T>
    T get(uint32_t shift = 0)
    {
        T value{};
        // With a shift of 4 the word 16384 becomes 16384 * 2^(4 - 15) = 8. Integers ignore the
        // exponent.
        read(value, static_cast<int>(shift) - 15);
        return value;
    }

    // Null in a dry run.
    template <class T>
    const T* keep(const T& value)
    {
        T* const kept = memory_.take<T>();
        if (kept) *kept = value;
        return kept;
    }

    // Empty in a dry run.
    template <class T>
    std::span<T> table(size_t count, uint32_t shift = 0)
    {
        T* const items = memory_.take<T>(count);
        // The words are read even when there is nowhere to put them; otherwise a dry run would
        // lose its place and check the wrong words.
        for (size_t i = 0; i < count; ++i) {
            const T item = get<T>(shift);
            if (items) items[i] = item;
        }
        return {items, items ? count : 0};
    }

private:
    void read(int32_t& value, int) { value = word(); }
    void read(float& value, int exponent)
    {
        value = std::ldexp(static_cast<float>(word()), exponent);
    }
    void read(Interval& interval, int exponent)
    {
        read(interval.low, exponent);
        read(interval.high, exponent);
    }
    void read(SlotVector& response, int exponent)
    {
        // The blob has a real and an imaginary word for each of the kHybridBands bins. Anything a
        // SlotVector holds beyond them stays as get() initialised it.
        for (unsigned bin = 0; bin < kHybridBands; ++bin) {
            read(response[bin].re, exponent);
            read(response[bin].im, exponent);
        }
    }
    template <class T, size_t Count>
    void read(std::array<T, Count>& values, int exponent)
    {
        for (T& value : values) read(value, exponent);
    }

    const int32_t* next_;
    zep::Carver memory_;
    bool is_sound_ = true;
};

template <size_t Count>
using Floats = std::array<float, Count>;

nuv_tvox_advvirt_sections read_sections(const BlobHeader& header, WordReader& in)
{
    // A braced list is evaluated from left to right, so the order of these fields is the order of
    // the words in the blob. Moving one, or turning the list into a function call, would break the
    // format. The response shift is not limited here; read_ears does that when there is a model.
    return {.band_count = header.bands,
            .response_shift = in.unsigned_word(),
            .section_counts = in.table<int32_t>(header.sections),
            .section_values = in.table<float>(header.sections),
            .mode = in.get<float>(),
            .band_matrices = in.table<float>(16 * header.bands),
            .sizes = in.get<std::array<int32_t, 5>>(),
            .band_outputs = in.table<float>(8 * header.bands),
            .matrix = in.get<Floats<16>>(),
            .band_gains = in.table<float>(4 * header.bands),
            .response_words = in.table<int32_t>(header.section_responses),
            .responses = in.table<SlotVector>(header.section_responses),
            .response_values = in.table<float>(16 * header.section_responses),
            .processing_sizes = header.processing_sizes};
}

nuv_tvox_advvirt_extent read_zone(WordReader& in)
{
    // Takes 13 words: 6 for the bounds, 2 for the depth with its exponent, 1 for its inverse, 2
    // for the position and 1 each for scale and weight.
    return {.bounds = in.get<std::array<Interval, 3>>(),
            .depth = in.floating(),
            .inverse_depth = in.get<float>(),
            .position = in.get<Floats<2>>(),
            .scale = in.get<float>(),
            .weight = in.get<float>()};
}

bool is_real(const SlotVector& response)
{
    // The smallest step of a converted word is 2^-15, about 3e-5, and a shift only widens it. So a
    // gain passes just when its imaginary word is 0.
    return std::all_of(response.begin(), response.end(),
                       [](tqs_cplx gain) { return std::abs(gain.im) <= 1e-6f; });
}

void read_ears(nuv_tvox_advvirt_model& model, size_t responses, uint32_t response_shift,
               WordReader& in)
{
    const uint32_t shift = in.shift();
    in.require(shift + response_shift <= kLargestGainShift);
    // The blob holds the coefficients of all ears, then all paths, then all responses, so these
    // loops cannot be merged into one.
    for (EarModel& ear : model.ears) ear.coefficients = in.table<Basis>(responses, shift);
    for (EarModel& ear : model.ears) ear.path = in.get<Basis>(shift);
    for (EarModel& ear : model.ears) {
        ear.responses = in.table<SlotVector>(responses, response_shift);
        // In a dry run the table is empty and all_of is true, so the flag means something only
        // after a read with real memory.
        model.has_real_responses &=
            std::all_of(ear.responses.begin(), ear.responses.end(), is_real);
    }
}

nuv_tvox_advvirt_model read_model(const BlobHeader& header, uint32_t response_shift, WordReader& in)
{
    nuv_tvox_advvirt_model model;
    model.sample_rate = 2 * in.unsigned_word();
    read_ears(model, header.ear_responses, response_shift, in);

    // Looks at the selectors without consuming them, since table() returns nothing to count in a
    // dry run. The selectors 1, 0, 1 need selected_values to be 2.
    const std::span<const int32_t> selectors = in.ahead(header.selectors);
    in.require(std::count(selectors.begin(), selectors.end(), 1) == header.selected_values);
    model.selectors = in.table<int32_t>(header.selectors);
    model.selected_values = in.table<float>(header.selected_values);

    model.ear_offset = in.get<float>();
    model.path_scale = in.get<float>();
    model.further_values = in.get<Floats<3>>();
    // The second level has a range 16 times as wide as the first.
    model.levels = {in.get<float>(), in.get<float>(4)};
    model.raw_word = in.word();
    model.settle_slots = in.unsigned_word();
    for (nuv_tvox_advvirt_extent& zone : model.zones) zone = read_zone(in);
    model.geometry = {in.get<Floats<2>>(), in.get<Floats<3>>(), in.get<Floats<3>>()};
    model.default_rendering_flag = in.word() != 0;
    model.further_words = in.get<std::array<int32_t, 2>>();
    return model;
}

struct ExtensionPlace {
    int64_t slot;
    uint32_t index;
};

// Type 0 is a list of loudspeakers, counted from 1. Types 1 to 6 are stacks of rings.
ExtensionPlace place_entry(uint32_t type, uint32_t position)
{
    struct RingStack {
        std::array<uint32_t, 4> sizes;
        uint32_t first_index;
        uint32_t first_slot;
    };
    // Mirrored positions of a ring share an index, so a ring of odd size n uses (n + 1) / 2 of
    // them. Each stack starts where the one before it ends: {5, 3} takes 8 slots from 20 and 3 + 2
    // indices from 12, and the next begins at slot 28 and index 17.
    static constexpr RingStack kStacks[] = {{{3, 1}, 9, 16},     {{5, 3}, 12, 20},
                                            {{7, 3}, 17, 28},    {{9, 5}, 23, 38},
                                            {{7, 5, 3}, 31, 52}, {{15, 9, 5, 1}, 40, 67}};
    if (type == 0) {
        constexpr uint32_t kCentrePosition = 3;
        const bool is_paired = position >= 5 && position <= 16;
        // Position 0 gives slot -1, which the caller refuses; this is why the slot is signed.
        // Positions 5 and 6 share index 3, and 15 and 16 share index 8.
        return {int64_t{position} - 1,
                is_paired ? (position + 1) / 2 : position == kCentrePosition};
    }
    if (type > std::size(kStacks)) return {0, 0};

    const RingStack& stack = kStacks[type - 1];
    const uint32_t slot = stack.first_slot + position;
    uint32_t index = stack.first_index;
    for (const uint32_t size : stack.sizes) {
        // Type 2, position 6 has slot 26. It lies past the ring of 5, which leaves position 1 and
        // index 12 + 3 = 15; in the ring of 3 it then gets 15 + min(1, 2) = 16. Unused sizes are 0
        // and match no position.
        if (position < size) return {slot, index + std::min(position, size - position)};
        position -= size;
        index += (size + 1) / 2;
    }
    return {slot, 0};
}

nuv_tvox_advvirt_extension read_extension(const BlobHeader& header, WordReader& in)
{
    using Extension = nuv_tvox_advvirt_extension;
    Extension extension{header.extension_entries, in.shift()};
    for (uint32_t entry = 0; entry < extension.entry_count; ++entry) {
        const uint32_t type = in.unsigned_word();
        const ExtensionPlace place = place_entry(type, in.unsigned_word());
        in.require(place.slot >= 0 && place.slot < Extension::kSlots);
        // Has to come before the slot is used as an index, because require() only records the
        // failure.
        if (!in.is_sound()) break;
        extension.slots[place.slot] =
            in.keep(Extension::Entry{in.get<PerEar<SlotVector>>(extension.shift),
                                     in.get<Floats<4>>(extension.shift), place.index});
    }
    return extension;
}

}  // namespace

bool read_tuning(const BlobHeader& header, const int32_t* data, zep::Carver memory,
                 TuningRecords& records)
{
    WordReader in(data, memory);
    if (header.has_sections) records.sections = read_sections(header, in);
    // Must follow the sections, whose response_shift it takes from the records just written.
    if (header.has_model) records.model = read_model(header, records.sections.response_shift, in);
    if (header.has_extension) records.extension = read_extension(header, in);
    return in.is_sound();
}

}  // namespace nuv
