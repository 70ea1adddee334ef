// The parameter codes, from a list of values to the library's parameter record and to the dump.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <type_traits>

#include "postproc/control/scalar_setter.h"
#include "postproc/wrapper/param_table.h"
#include "tests/postproc/wrapper/wrapper.h"
#include "tests/support/measure.h"
#include "tests/support/postproc_instance.h"
#include "tests/support/signals.h"

namespace {

using namespace korva;
using nuv::Params;
using test::Values;
using test::Wrapper;

constexpr const char* kDumpProperty = "vendor.korva.nuv.param.tee";

// What a row of the scalar parameters says of its code.
struct Scalar {
    std::string code;
    int low;  // the values from `low` to `high` are each stored as themselves, at 48 kHz
    int high;
    // The values in the row's slots, in the pending parameters.
    std::function<std::vector<double>(const Params&)> slots;
    // What the slots hold once the code has been set to `value`, by the row's own rule.
    std::function<std::vector<double>(const nuv_tvox_state&, int value)> stored_for;
};

// Brings the slot types, enums among them, to one type, so that the slots of differently typed
// rows can be compared as plain lists. A double holds each 32-bit integer exactly, so nothing is
// rounded on the way for those.
template <class T>
double as_number(T value)
{
    if constexpr (std::is_enum_v<T>) {
        return static_cast<double>(std::underlying_type_t<T>(value));
    } else {
        return static_cast<double>(value);
    }
}

// Finds a row's range from its conversion alone. Conversions with bounds of their own are asked
// for them first; the named types have none to ask for, so their ranges are written out here. A
// new conversion without `low` or `last` falls through to the last branch and is tested as a
// switch unless it gets a branch too.
template <class Conversion>
std::pair<int, int> range_of(const Conversion& convert)
{
    if constexpr (requires { convert.low; }) {
        return {static_cast<int>(convert.low), static_cast<int>(convert.high)};
    } else if constexpr (requires { convert.last; }) {
        return {0, static_cast<int>(convert.last)};
    } else if constexpr (std::is_same_v<Conversion, nuv::VirtualizerModeOf>) {
        return {1, 2};
    } else if constexpr (std::is_same_v<Conversion, nuv::AnalysisBand>) {
        return {0, 19};
    } else {
        return {0, 1};  // switches
    }
}

// Hides the row's type behind two closures, so that rows of different types fit in one vector.
// Both closures keep `row` by reference, so the row must outlive the Scalar made from it.
template <class Row>
Scalar scalar_of(std::string code, const Row& row)
{
    const auto slots = [&row](const Params& params) {
        std::vector<double> values;
        // The walk over a row's slots takes them writable; this one only reads.
        row.field.each(const_cast<Params&>(params),
                       [&](const auto& slot) { values.push_back(as_number(slot)); });
        return values;
    };
    const auto stored_for = [&row, slots](const nuv_tvox_state& state, int value) {
        using Argument = typename Row::Argument;
        // A code's values are signed: below the range of an unsigned row is its lowest value.
        const auto argument = std::is_unsigned_v<Argument> && value < 0
                                  ? static_cast<Argument>(range_of(row.convert).first)
                                  : static_cast<Argument>(value);
        // An empty result means that the row rejects the value, and then the slots are expected to
        // keep what they hold now. Otherwise the one converted value is expected in each slot of
        // the row.
        const auto stored = nuv::convert_for(state, row, argument);
        if (!stored) return slots(state.pending);
        return std::vector<double>(slots(state.pending).size(), as_number(*stored));
    };
    const auto [low, high] = range_of(row.convert);
    return {std::move(code), low, high, slots, stored_for};
}

// Every code of a row, and "mave", which the wrapper hands to its row with a rule of its own.
const std::vector<Scalar> kScalars = [] {
    std::vector<Scalar> scalars;
    nuv::ScalarParams::each([&](const auto& row) {
        if (!row.code.empty()) scalars.push_back(scalar_of(std::string(row.code), row));
    });
    scalars.push_back(scalar_of("mave", nuv::kAdaptiveVirtualizerSteering));
    return scalars;
}();

// The code must be one of kScalars, since the search result is dereferenced without a check.
const Scalar& scalar(std::string_view code)
{
    return *std::ranges::find(kScalars, code, &Scalar::code);
}

// `head`, then `count` values that rise from `first`.
Values with_ramp(Values head, size_t count, int first)
{
    // The list grows first and the ramp then fills just the new tail: a count of 1 and a first
    // value of 0 append a single 0. An empty head works as well.
    head.resize(head.size() + count);
    std::iota(head.end() - count, head.end(), first);
    return head;
}

// `probe` picks what the list's last values must have led to.
struct List {
    const char* code;
    Values values;
    // Null where a list has no slot to look at; then the return code is the whole check.
    bool (*probe)(const Params&);
};

// Variadic because the braced initialisers in some conditions contain commas, which would
// otherwise split the argument. The macro puts `p.` before the first operand alone, so later
// operands spell it out. The lambda captures nothing and so converts to the plain function pointer
// in List.
#define HOLDS(...) [](const Params& p) { return (p.__VA_ARGS__); }

// The probes look at late elements, so that a wrong offset shows. In "ceqt" the ramp runs from
// -150 to 159 over two channels of 155 values: the second starts at 5, its exponent, and its block
// ends at index 153 with 159. In "rssa" four of the five channels are kept, and amount [3][5] is
// ramp value 3 * 6 + 5 = 23, so -40 + 23 = -17. Values out of range expect the nearest bound, such
// as 999 stored as 576 in "gebs", whose last band also fills the remaining gains.
const List kFixedLists[] = {
    {"aobs",
     {1, 2, 1000, 5, 6},
     HOLDS(tail.audio_optimizer.gains[1][19] == 6 && p.tail.audio_optimizer.gains[2][0] == 0)},
    {"arbs",
     {1, 1000, -9, -8, 1},
     HOLDS(tail.regulator.main.high_thresholds[0] == -8 && p.tail.regulator.main.isolated[0])},
    {"bmdt", with_ramp({1, -100, 0, -200, 0, 0, 0, 9, 9, 0}, 70, -69),
     HOLDS(tail.bass_drc.bands[7] == nuv::BassDrcBand{false, -8, -7, -6, -5, -4, -3, 1, 1, 0} &&
           p.tail.bass_drc.bands[0] == nuv::BassDrcBand{})},
    {"ceqt", with_ramp({2, 155}, 310, -150),
     HOLDS(tail.complex_equalizer.channels[1].exponent == 5 &&
           p.tail.complex_equalizer.channels[1].block[153] == 159 &&
           !p.tail.complex_equalizer.channels[2].active)},
    {"dmc", {1, 2, 3, 4}, nullptr},
    {"gebs",
     {2, 100, 1000, 5, 999},
     HOLDS(tail.graphic_equalizer.gains[0] == 5 && p.tail.graphic_equalizer.gains[19] == 576)},
    {"hvrc",
     {50, 9000, 9000, 9000, 1, 0, 1, 2},
     HOLDS(virtualizer.headphone_config.selectors[2] == 2)},
    {"iebs", {1, 100, -7}, HOLDS(volume.ieq_gains[19] == -7)},
    {"pobs", with_ramp({1, 1000}, 12, 1), HOLDS(process_optimizer.channels[11].gains[0] == 12)},
    {"rssa", with_ramp({5, 6}, 30, -40),
     HOLDS(tail.regulator.sibilance_count == 4 && p.tail.regulator.sibilance_amounts[3][5] == -17)},
    {"svrc",
     {50, 9000, 9000, 9000, 1, 0, 1, 1},
     HOLDS(virtualizer.speaker_config.selectors[2] == 1)},
    {"vbct",
     {0, 999, -9999, 999, 999, 9999, 0},
     HOLDS(inline_bass.compressor ==
           nuv::BassCompressorParams{false, 384, -1600, 128, 192, 1000, 1})},
    {"vbhb", {1, 2, 3, 4, 5, -999}, HOLDS(inline_bass.hybrid_gains[5] == -480)},
    {"vbhg", {1, 2, -999}, HOLDS(fft_bass.subgains[2] == -480)},
    {"vbhm", {1, 2, 3, -9999}, HOLDS(inline_bass.harmonic_gains[3] == -2080)},
    {"vbmf", {999, 400}, HOLDS(fft_bass.mix_low == 375 && p.fft_bass.mix_high == 400)},
    {"vbmx", {10, 9999}, HOLDS(inline_bass.mix_low == 10 && p.inline_bass.mix_high == 1500)},
    {"vbsf", {0, 999}, HOLDS(fft_bass.source_low == 30 && p.fft_bass.source_high == 270)},
};

// These take further values too.
const List kOpenLists[] = {
    {"arsa",
     {2, 5, 6, 7},
     HOLDS(tail.regulator.stress_count == 2 && p.tail.regulator.stress_amounts[1] == 6)},
    {"dom", {1, 1, 0}, HOLDS(output.mode == NUV_TVOX_MODE_HEADPHONE)},
    {"drcm", with_ramp({}, 17, -31), nullptr},
    {"vcbf", {1, 2}, nullptr},
    {"vcnb", {3}, nullptr},
};

// One acceptable list for each code, keyed by its name. Scalars get a second value, 9, because
// they accept a longer list and use its first value; the dump still has to show both.
std::map<std::string, Values> valid_lists()
{
    std::map<std::string, Values> lists;
    for (const Scalar& scalar : kScalars) lists[scalar.code] = {scalar.low, 9};
    for (const List& list : kFixedLists) lists[list.code] = list.values;
    for (const List& list : kOpenLists) lists[list.code] = list.values;
    return lists;
}

TEST(SetParam, EachScalarReachesItsOwnSlotsByItsRowsRule)
{
    constexpr int kProbes[] = {INT_MIN, -5, -1, 0, 1, 2, 3, 4, INT_MAX};
    Wrapper wrapper;
    for (const Scalar& scalar : kScalars) {
        SCOPED_TRACE(scalar.code);
        std::vector<int> values(std::begin(kProbes), std::end(kProbes));
        // Both ends of the range are tried with their neighbours, so that a bound that is off by
        // one is noticed.
        for (const int end : {scalar.low, scalar.high})
            values.insert(values.end(), {end - 1, end, end + 1});
        for (const int value : values) {
            std::map<std::string, std::vector<double>> others;
            // The other slots are read again before each value, because earlier rounds have
            // already moved them away from their defaults.
            for (const Scalar& other : kScalars) others[other.code] = other.slots(wrapper.params());
            // This has to come before the set: when the row rejects the value, the expectation is
            // the slots' present content.
            const std::vector<double> expected = scalar.stored_for(wrapper.state(), value);
            ASSERT_EQ(wrapper.set(scalar.code, {value}), kOk);
            EXPECT_EQ(scalar.slots(wrapper.params()), expected) << value;
            for (const Scalar& other : kScalars) {
                if (&other == &scalar) continue;
                EXPECT_EQ(other.slots(wrapper.params()), others[other.code]) << other.code;
            }
        }
    }
}

// Values below the range of an unsigned parameter are its lowest value, as in a signed one.
TEST(SetParam, ANegativeValueIsBelowEveryRange)
{
    // Converted straight to unsigned, -1 would become the greatest value and end up at the top of
    // the range. "dfsa" must store 0 for it, and "becf" must store 20 for -5.
    struct Case {
        const char* code;
        int value;
        double stored;
    };
    const Case cases[] = {{"becf", -5, 20}, {"bexf", -5, 45}, {"dfsa", -1, 0}, {"avsb", -1, 0},
                          {"svsb", -1, 0},  {"vbm", -1, 0},   {"bew", -5, 2},  {"dhfm", -1, 0}};
    Wrapper wrapper;
    for (const Case& c : cases) {
        wrapper.set(c.code, {7});
        EXPECT_EQ(wrapper.set(c.code, {c.value}), kOk);
        EXPECT_EQ(scalar(c.code).slots(wrapper.params()).front(), c.stored) << c.code;
    }
}

TEST(SetParam, ListsReachTheirSettersOnlyInTheRightLength)
{
    Wrapper wrapper;
    // One value too many is enough for a refusal. This loop runs before any list has been
    // accepted, so the count of cached parameters after it must still be zero.
    for (const List& list : kFixedLists) {
        EXPECT_EQ(wrapper.set(list.code, with_ramp(list.values, 1, 0)), kBadValue) << list.code;
    }
    EXPECT_EQ(wrapper.cached(), 0u);
    for (const std::span<const List> lists :
         {std::span<const List>(kFixedLists), std::span<const List>(kOpenLists)}) {
        for (const List& list : lists) {
            // The probe must fail beforehand, or its success afterwards would prove nothing about
            // the setter. This relies on the defaults and on the lists set earlier in the loop.
            EXPECT_FALSE(list.probe != nullptr && list.probe(wrapper.params())) << list.code;
            EXPECT_EQ(wrapper.set(list.code, list.values), kOk) << list.code;
            EXPECT_TRUE(list.probe == nullptr || list.probe(wrapper.params())) << list.code;
        }
    }
}

TEST(SetParam, SaysWhyItRefuses)
{
    struct Case {
        const char* code;
        Values values;
        const char* message;
    };
    // Several counts are chosen so that a length computed in 32 bits would wrap and seem to match.
    // "aobs" needs 2 + bands * (1 + channels) values: 65536 and 65535 give 2 + 2^32, which wraps
    // to the 2 values present. "gebs" needs 1 + 2 * bands, and INT_MIN wraps that to 1. With 7
    // bands and -1 channels the sum is 2 without wrapping, so the signs need a check of their own.
    const Case cases[] = {
        {"vol", {}, "setParam: Invalid input argument!"},
        {"vbhg", {1, 2, 3, 4}, "Invalid values length 4 for parameter vbhg!"},
        {"dmc", {1}, "Invalid values length 1 for parameter 6516068!"},
        {"gebs", {INT_MIN}, "length 1 for parameter gebs with nBands 2147483648!"},
        {"aobs", {7, -1}, "length 2 for parameter aobs with nBands 7 and channels -1!"},
        {"aobs", {65536, 65535}, "with nBands 65536 and channels 65535!"},
        {"arsa", {-1}, "length 1 for parameter arsa with nChs -1!"},
        {"ceqt", {0}, "ceqt with channels 0 and nParams(gains plus headroom) 0!"},
        {"rssa", {0, 5}, "rssa with channels 0 and ap_amounts 5!"},
    };
    Wrapper wrapper;
    for (const Case& c : cases) {
        EXPECT_EQ(wrapper.set(c.code, c.values), kBadValue) << c.code;
        EXPECT_TRUE(wrapper.log.contains(c.message)) << c.message;
    }
    const test::ScopedProperty level("persist.vendor.korva.loglevel", "4");
    // A null pointer is refused even though the count says 3, and the log must not try to print
    // the values.
    EXPECT_EQ(wrapper.setParam(nuvParamCode("vol"), nullptr, 3), kBadValue);
    EXPECT_TRUE(wrapper.log.contains("Test: setParam(vol = {no values})"));
    EXPECT_EQ(wrapper.set("none", {1, 2, 3}), kUnknownParameter);
    EXPECT_TRUE(wrapper.log.contains("setParam(none = #3[1 ... 3])"));
    EXPECT_EQ(wrapper.cached(), 0u);
}

TEST(SetParam, LimitedProcessingKeepsFeaturesOff)
{
    // Looked up by substring: the spaces keep a code from matching across two neighbouring names.
    const std::string off = "qvme rvse bexe vbm qvle poon aron ngon aoon beon ceon deon geon ieon";
    Wrapper wrapper(false, false);
    EXPECT_FALSE(wrapper.params().upmix.surround_decoder_enable);
    EXPECT_TRUE(wrapper.params().tail.regulator.enable);
    for (const Scalar& scalar : kScalars) {
        wrapper.set(scalar.code, {scalar.high});
        const bool stays_off = off.find(scalar.code) != std::string::npos;
        // A code on the list is expected to hold what its row stores for 0, although its highest
        // value was asked for. The other codes take that value as usual.
        EXPECT_EQ(scalar.slots(wrapper.params()),
                  scalar.stored_for(wrapper.state(), stays_off ? 0 : scalar.high))
            << scalar.code;
    }
    // The same list selects the headphone mode in a wrapper without these limits, as kOpenLists
    // expects.
    wrapper.set("dom", {1, 1, 0});
    EXPECT_EQ(wrapper.params().output.mode, NUV_TVOX_MODE_STEREO);
}

// Lists are mostly valid ones with values replaced, so that many get past the length check.
TEST(SetParam, SurvivesHostileListsAndStillProcesses)
{
    // Twelve entries, matched by the random index 0 to 11 below. Change both together.
    constexpr int kExtremes[] = {0, 1, -1, 2, 6, 12, 13, 21, 155, 65536, INT_MAX, INT_MIN};
    const test::ScopedProperty level("persist.vendor.korva.loglevel", "0");
    // The fixed seed makes a failing round repeatable.
    test::Random random(7);
    Wrapper wrapper;
    wrapper.configure(48000, kMask5_1_2, kMaskStereo);
    TqsBufferProvider in;
    TqsBufferProvider out;
    in.configure(512, AUDIO_FORMAT_PCM_FLOAT, kMask5_1_2);
    out.configure(512, AUDIO_FORMAT_PCM_FLOAT, kMaskStereo);
    std::ranges::copy(test::noise(8 * 512, 0.5), static_cast<float*>(in.data()));

    const std::map<std::string, Values> lists = valid_lists();
    for (int round = 0; round < 200; ++round) {
        // Copies, not references: the damage done to a list in one round must not carry over into
        // the next.
        for (auto [code, values] : lists) {
            // A quarter of the lists get a random length of 0 to 30, and then about a third of the
            // values in each list become extremes.
            if (random.between(0, 3) == 0) values.resize(random.between(0, 30));
            for (int& value : values) {
                if (random.between(0, 2) == 0) value = kExtremes[random.between(0, 11)];
            }
            // Spare capacity would hide a read past the last value from a memory checker. Once the
            // list is trimmed, such a read usually leaves the heap block.
            values.shrink_to_fit();
            const int result = wrapper.set(code, values);
            ASSERT_TRUE(result == kOk || result == kBadValue) << code;
        }
        // Settings accumulate over the rounds, so each block is processed with whatever mixture
        // the accepted lists have left behind.
        ASSERT_EQ(wrapper.process(&in, &out), kOk);
        const std::span samples(static_cast<const float*>(out.data()), 2 * 512);
        // A NaN fails this comparison too, so the check covers invalid samples as well as loud
        // ones.
        ASSERT_TRUE(std::ranges::all_of(samples, [](float x) { return std::abs(x) <= 1; }))
            << round;
    }
}

// A commit refreshes only the groups that the setters have marked. With every feature on, each
// change in turn must sound as it does after a commit of everything.
void expect_commits_to_be_complete(uint32_t virtual_bass, uint32_t layout, uint32_t mode)
{
    nuv_tvox_init_info info = test::default_info();
    info.virtual_bass_process_enable = virtual_bass;
    test::Instance marked(info);
    test::Instance refreshed(info);
    const test::Channels input = test::noise_channels(layout & 0xF, 8 * marked.block_length(), 0.5);

    const auto set = [&](const std::string& code, const Values& values) {
        const auto apply = findParamSpec(nuvParamCode(code))->apply;
        // Codes without a setter of this kind change neither instance, so the comparison that
        // follows merely repeats the earlier state.
        if (apply == nullptr) return;
        for (test::Instance* instance : {&marked, &refreshed}) {
            apply(*instance, values);
            instance->prepare(layout);
        }
    };
    const auto expect_same_sound = [&](const std::string& code) {
        // Set after the parameters and before the run, so that this commit recomputes everything.
        refreshed->changed_groups = nuv::ParamGroup::all;
        refreshed->params_changed = true;
        const test::Channels expected = refreshed.run(input, layout);
        // Two silent outputs would be equal whatever the setters did, so there must be some
        // signal.
        EXPECT_GT(test::rms(expected[1]), 1e-6) << code;
        EXPECT_TRUE(marked.run(input, layout) == expected) << code << " in mode " << mode;
        // Both instances are cleared alike, so that a difference found for one code does not
        // spread into the comparisons after it.
        nuv_tvox_clear(marked);
        nuv_tvox_clear(refreshed);
    };

    nuv_tvox_output_mode_set(marked, mode, 0, nullptr);
    nuv_tvox_output_mode_set(refreshed, mode, 0, nullptr);
    for (const Scalar& scalar : kScalars) set(scalar.code, {scalar.high});
    // Each scalar moves to three quarters of its range and then back to the top, so that the
    // others stay at their highest meanwhile. Integer division turns a switch off, (0 + 3) / 4 =
    // 0, and takes a range of 0 to 19 to 14.
    for (const Scalar& scalar : kScalars) {
        set(scalar.code, {(scalar.low + 3 * scalar.high) / 4});
        expect_same_sound(scalar.code);
        set(scalar.code, {scalar.high});
    }
    // Unlike the scalars, the lists are not put back, so each one is compared on top of those
    // before it.
    for (const List& list : kFixedLists) {
        set(list.code, list.values);
        expect_same_sound(list.code);
    }
}

// The two runs differ in virtual bass type, layout and output mode, so that both bass paths have
// their derived values checked.
TEST(SetParam, EveryChangeReachesWhatIsDerivedFromIt)
{
    expect_commits_to_be_complete(NUV_TVOX_VIRTUAL_BASS_INLINE, NUV_TVOX_LAYOUT_5_1_2,
                                  NUV_TVOX_MODE_VIRTUAL_5_1_2);
    expect_commits_to_be_complete(NUV_TVOX_VIRTUAL_BASS_FFT, NUV_TVOX_LAYOUT_2_0,
                                  NUV_TVOX_MODE_HEADPHONE);
}

TEST(GetParam, GivesTheVersionAndTheVisualiserBands)
{
    Wrapper wrapper;
    Values values;
    const auto get = [&](const char* code, int count) {
        // At least one element, so that a negative count still comes with a valid pointer and is
        // refused for the count itself.
        values = Values(std::max(count, 1));
        return wrapper.getParam(nuvParamCode(code), values.data(), &count);
    };
    EXPECT_EQ(get("ver", 4), kBadValue);
    EXPECT_EQ(get("ver", -1), kBadValue);
    // The text has 18 characters and a terminating zero, 19 bytes, which fit in 5 integers of 4
    // bytes but not in 4.
    ASSERT_EQ(get("ver", 5), kOk);
    EXPECT_STREQ(reinterpret_cast<const char*>(values.data()), "NUV2vVANTRO v1.6.1");
    EXPECT_EQ(get("vnbs", 62), kBadValue);
    // The count must match exactly, as 62 is refused. The first value is the number of bands, 20,
    // and the bands follow from index 1 to index 20.
    ASSERT_EQ(get("vnbs", 61), kOk);
    EXPECT_EQ(std::tuple(values[0], values[1], values[20]), std::tuple(20, 47, 19688));
    EXPECT_EQ(get("vol", 1), kBadValue);
    EXPECT_TRUE(wrapper.log.contains("parameter vol is NOT retrievable!"));
}

TEST(DumpParams, WritesEveryCodeInIntegerOrder)
{
    Wrapper wrapper;
    // Keyed by the code's number, so that walking the map gives the order expected in the file.
    std::map<int, std::string> lines;
    for (const auto& [code, values] : valid_lists()) {
        // A first value is stored and then replaced, so the dump must show the latest list and
        // each code just once.
        wrapper.set(code, {0});
        ASSERT_EQ(wrapper.set(code, values), kOk) << code;
        std::string& line = lines[nuvParamCode(code)] = code;
        for (size_t i = 0; i < values.size(); ++i) {
            line += (i == 0 ? "=" : ",") + std::to_string(values[i]);
        }
    }
    // The map would merge codes with the same number, so the full count also shows that the
    // numbers are distinct.
    ASSERT_EQ(lines.size(), 87u);
    std::string expected;
    for (const auto& entry : lines) expected += entry.second + "\n";

    // The process id keeps test runs in parallel from sharing the file.
    const std::string path = testing::TempDir() + std::to_string(getpid()) + kDecoderParamsFile;
    EXPECT_EQ(wrapper.dumpParams(path.c_str()), kOk);
    EXPECT_FALSE(std::ifstream(path)) << "not asked for";

    const test::ScopedProperty targets(kDumpProperty, "3");
    EXPECT_EQ(wrapper.dumpParams(path.c_str()), kOk);
    EXPECT_EQ((std::ostringstream() << std::ifstream(path).rdbuf()).str(), expected);
    // The first letter sits in the lowest byte: "dmc" is 99 * 65536 + 109 * 256 + 100 = 6516068. A
    // fourth letter fills the highest byte, so four-letter codes come after those with three.
    EXPECT_EQ(expected.rfind("dea=0,9\n", 0), 0u) << "three letters make a smaller number";
    EXPECT_TRUE(
        wrapper.log.contains("AProcessor: ZEPDecoder_AProcessor dumpParams(vbsf = #2[0, 999])"));
    std::remove(path.c_str());

    EXPECT_EQ(wrapper.dumpParams("/no/such/folder/file"), kBadValue);
    // This device opens normally and fails on writing, so the failure appears in the log while the
    // call still succeeds. A path that cannot be opened is an error at once.
    EXPECT_EQ(wrapper.dumpParams("/dev/full"), kOk);
    EXPECT_TRUE(wrapper.log.contains("dumpParams() Error on dumping NUV parameter vol?"));
}

TEST(DumpParams, CutsALongListIntoLines)
{
    Wrapper wrapper;
    // 157 values in all: the first line takes 80 of them, which are 1, 155 and then 2 to 79, and
    // the second takes the 77 from 80 to 156.
    EXPECT_EQ(wrapper.set("ceqt", with_ramp({1, 155}, 155, 2)), kOk);
    EXPECT_TRUE(wrapper.log.contains("AProcessor: Effect dumpParams(ceqt = #157[1, 155, 2, "));
    EXPECT_TRUE(wrapper.log.contains("78, 79,\nAProcessor:   ceqt continue:     80, 81, "));
    EXPECT_TRUE(wrapper.log.contains("155, 156,])\n"));
    // With zero channels no gains follow, so two values are a complete list.
    EXPECT_EQ(wrapper.set("ceqt", {0, 155}), kOk);
    EXPECT_TRUE(wrapper.log.contains("Effect dumpParams(ceqt = #2[0, 155,])\n"));
}

}  // namespace
