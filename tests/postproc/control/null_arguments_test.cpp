// The rule of zepdec/postproc.h for null pointers, at every entry point that takes one.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "tests/support/postproc_instance.h"

namespace {

using test::Instance;

using nuv::filled;

// Lists that each setter takes, and changes something with.
struct Lists {
    std::array<uint32_t, 2> centres{100, 1000};
    // Long enough to serve as two values for each channel, or as a plain list of bands, so most
    // setters can share it.
    std::array<int32_t, 2 * NUV_TVOX_MAX_CHANNELS> gains =
        filled<std::array<int32_t, 2 * NUV_TVOX_MAX_CHANNELS>>(-37);
    // Every entry points at the same `gains` of this object. `gains` must therefore be declared
    // first, and a copy of Lists would still point into the original.
    std::array<const int32_t*, NUV_TVOX_MAX_CHANNELS> channel_gains =
        filled<std::array<const int32_t*, NUV_TVOX_MAX_CHANNELS>>(gains.data());
    // The second value, -900, is the one that a later test finds again as low_full_level.
    std::array<int32_t, NUV_TVOX_BASS_MBDRC_VALUES> bass_drc_row{1,    -900, 5,  -800, -700,
                                                                 -600, 5,    20, 30,   1};
    std::array<const int32_t*, NUV_TVOX_BASS_MBDRC_BANDS> bass_drc_rows =
        filled<std::array<const int32_t*, NUV_TVOX_BASS_MBDRC_BANDS>>(bass_drc_row.data());
    std::array<uint32_t, NUV_TVOX_MAX_CHANNELS> exponents =
        filled<std::array<uint32_t, NUV_TVOX_MAX_CHANNELS>>(3);
    std::array<int32_t, NUV_TVOX_COMPLEX_EQUALIZER_VALUES> block =
        filled<std::array<int32_t, NUV_TVOX_COMPLEX_EQUALIZER_VALUES>>(99);
    std::array<const int32_t*, NUV_TVOX_MAX_CHANNELS> blocks =
        filled<std::array<const int32_t*, NUV_TVOX_MAX_CHANNELS>>(block.data());
};

// One setter behind a common signature, so that a single loop can call setters with different
// arguments. The lambdas made by SETTER capture nothing, which lets them convert to a plain
// function pointer.
struct Setter {
    const char* name;
    // With `given` false every list is null, whatever the count says.
    void (*call)(nuv_tvox_state*, const Lists&, uint32_t count, bool given);
    // False where the sizes of the lists are fixed. Such a setter ignores `count`, and the test of
    // empty lists skips it.
    bool has_count;
};

template <class T>
const T* or_null(bool given, const T* list)
{
    return given ? list : nullptr;
}

// A row for the setter `name`. Its arguments after the instance are made of the lists `l`, the
// count `n` and whether the lists are given, `g`.
// clang-format off
#define SETTER(name, has_count, ...) \
    Setter{#name, [](nuv_tvox_state* s, const Lists& l, [[maybe_unused]] uint32_t n, bool g) { \
        name(s, __VA_ARGS__); \
    }, has_count}
// clang-format on

const Setter kListSetters[] = {
    SETTER(nuv_tvox_ieq_bands_set, true, n, or_null(g, l.centres.data()),
           or_null(g, l.gains.data())),
    SETTER(nuv_tvox_graphic_equalizer_bands_set, true, n, or_null(g, l.centres.data()),
           or_null(g, l.gains.data())),
    SETTER(nuv_tvox_audio_optimizer_bands_set, true, n, or_null(g, l.centres.data()),
           or_null(g, l.channel_gains.data())),
    SETTER(nuv_tvox_process_optimizer_bands_set, true, n, or_null(g, l.centres.data()),
           or_null(g, l.gains.data())),
    SETTER(nuv_tvox_regulator_tuning_set, true, n, or_null(g, l.centres.data()),
           or_null(g, l.gains.data()), or_null(g, l.gains.data()), or_null(g, l.gains.data())),
    SETTER(nuv_tvox_woofer_regulator_tuning_set, true, n, or_null(g, l.centres.data()),
           or_null(g, l.gains.data()), or_null(g, l.gains.data()), or_null(g, l.gains.data())),
    SETTER(nuv_tvox_virtual_bass_subgains_set, true, n, or_null(g, l.gains.data())),
    SETTER(nuv_tvox_virtual_bass_harmgains_set, true, n, or_null(g, l.gains.data())),
    SETTER(nuv_tvox_virtual_bass_hybgains_set, true, n, or_null(g, l.gains.data())),
    SETTER(nuv_tvox_regulator_stress_amount_set, true, n, or_null(g, l.gains.data())),
    SETTER(nuv_tvox_regulator_sibilance_suppress_amounts_set, true, n,
           or_null(g, l.channel_gains.data())),
    SETTER(nuv_tvox_bass_mbdrc_tuning_set, false, or_null(g, l.bass_drc_rows.data())),
    SETTER(nuv_tvox_virtual_bass_compressor_tuning_set, false, or_null(g, l.gains.data())),
    SETTER(nuv_tvox_complex_equalizer_tuning_set, false, or_null(g, l.exponents.data()),
           or_null(g, l.blocks.data())),
};

// Whether a setter call left a change for the next prepare to commit.
bool changes(const Setter& setter, uint32_t count, bool given)
{
    const Lists lists;
    Instance instance;
    // Commits whatever a new instance has pending, so that the flag read below can only come from
    // the setter. Each call builds its own instance, so nothing carries over from one setter to
    // the next.
    instance.prepare();
    setter.call(instance, lists, count, given);
    return instance->params_changed;
}

TEST(NullArguments, ListsThatAreMissingChangeNothing)
{
    for (const Setter& setter : kListSetters) {
        SCOPED_TRACE(setter.name);
        // Proves that the setter reacts to these lists at all. Otherwise the check for null would
        // also pass for a setter that did nothing, or for lists equal to the defaults.
        EXPECT_TRUE(changes(setter, 2, true)) << "the given lists must change something";
        // The count stays 2, so the lists are promised but missing.
        EXPECT_FALSE(changes(setter, 2, false));
    }
}

// A band list of none, (0, null, null), changes nothing, as do the empty lists of virtual bass; a
// count of amounts is itself a value.
TEST(NullArguments, AnEmptyListMayBeNull)
{
    for (const Setter& setter : kListSetters) {
        if (!setter.has_count) continue;
        SCOPED_TRACE(setter.name);
        // The prefix matches the stress and sibilance amounts. nuv_tvox_regulator_tuning_set goes
        // on with a "t", and the woofer setter differs earlier, so neither counts here.
        const bool counts_amounts =
            std::string_view(setter.name).starts_with("nuv_tvox_regulator_s");
        EXPECT_EQ(changes(setter, 0, false), counts_amounts);
        // With a count of 0 the outcome must be the same whether or not there are lists behind the
        // pointers.
        EXPECT_EQ(changes(setter, 0, true), counts_amounts);
    }
}

TEST(NullArguments, ANullRowOfATableKeepsItsValues)
{
    const Lists lists;
    Instance instance;
    // Setters write to `pending` at once, so the results can be read through this reference
    // without a prepare.
    const nuv::Params& pending = instance->pending;
    // `auto` makes a copy here. A reference would follow the setter's writes and always compare
    // equal.
    const auto sibilance_before = pending.tail.regulator.sibilance_amounts[1];
    const int32_t* const sibilance_rows[] = {lists.gains.data(), nullptr};
    nuv_tvox_regulator_sibilance_suppress_amounts_set(instance, 2, sibilance_rows);
    // The null row still counts, so the number of channels becomes 2 although only the first row
    // brings new amounts.
    EXPECT_EQ(pending.tail.regulator.sibilance_count, 2u);
    EXPECT_EQ(pending.tail.regulator.sibilance_amounts[0][5], -37);
    EXPECT_EQ(pending.tail.regulator.sibilance_amounts[1], sibilance_before);

    const nuv::BassDrcBand band_before = pending.tail.bass_drc.bands[1];
    // Only the first pointer is given. The rest of the array is value-initialized, so the rows of
    // all later bands are null.
    std::array<const int32_t*, NUV_TVOX_BASS_MBDRC_BANDS> drc_rows{lists.bass_drc_row.data()};
    nuv_tvox_bass_mbdrc_tuning_set(instance, drc_rows.data());
    EXPECT_EQ(pending.tail.bass_drc.bands[0].low_full_level, -900);
    EXPECT_EQ(pending.tail.bass_drc.bands[1], band_before);
}

TEST(NullArguments, ANullInstanceOrRecordIsRefused)
{
    const Lists lists;
    // The lists and the count are valid, which leaves the null instance as the only reason to
    // refuse. There is nothing to compare: the calls pass by returning without a crash.
    for (const Setter& setter : kListSetters) setter.call(nullptr, lists, 2, true);
    nuv_tvox_pregain_set(nullptr, 1);
    nuv_tvox_virtual_bass_mix_freqs_set(nullptr, 100, 400);
    nuv_tvox_advanced_headphone_virtualizer_rendering_config_set(nullptr, nullptr);
    nuv_tvox_advanced_speaker_virtualizer_rendering_config_set(nullptr, nullptr);
    nuv_tvox_advanced_headphone_virtualizer_tuning_set(nullptr, nullptr);
    nuv_tvox_advanced_headphone_virtualizer_tuning_blob_set(nullptr, nullptr, 0);
    EXPECT_EQ(nuv_tvox_output_mode_set(nullptr, NUV_TVOX_MODE_5_1, 0, nullptr), 0);

    // A marker value. The getters receive valid places to write to, so a 7 that survives shows
    // that none of them stored a count.
    uint32_t count = 7;
    int32_t values[NUV_TVOX_MAX_BANDS] = {};
    int32_t* const arrays[NUV_TVOX_REGULATOR_CHANNELS] = {values};
    nuv_tvox_vis_bands_get(nullptr, &count, nullptr, values, values);
    nuv_tvox_vis_custom_bands_get(nullptr, 2, lists.centres.data(), values, values);
    nuv_tvox_regulator_tuning_info_get(nullptr, &count, &count, arrays, values);
    nuv_tvox_woofer_regulator_tuning_info_get(nullptr, &count, &count, arrays, values);
    EXPECT_EQ(count, 7u);

    const nuv_tvox_init_info info = test::default_info();
    // A real buffer of the full size, so that in the first init call below only the record is
    // missing, and in the second only the memory.
    std::vector<std::byte> memory(nuv_tvox_query_memory(&info));
    EXPECT_EQ(nuv_tvox_query_memory(nullptr), 0u);
    EXPECT_EQ(nuv_tvox_query_scratch(nullptr), 0u);
    EXPECT_EQ(nuv_tvox_init(nullptr, memory.data()), nullptr);
    EXPECT_EQ(nuv_tvox_init(&info, nullptr), nullptr);
    nuv_tvox_clear(nullptr);
    EXPECT_EQ(nuv_tvox_shutdown(nullptr), 0);
}

}  // namespace
