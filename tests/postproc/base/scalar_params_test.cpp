// The tables of scalar and list parameters against the public header that documents them.
#include "postproc/base/scalar_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

#include "postproc/base/list_params.h"

namespace nuv {
namespace {

// Reads the public header as text and holds the parameter tables against it in both directions: a
// row needs a header comment that states its range, and a setter found in the header needs a row.
// read_header sorts the declarations by their arguments, and the two table tests each call it
// anew, then walk ScalarParams or ListParams and look up comments by stem. The last test leaves
// the header alone and checks a default-constructed Params. The path comes from __FILE__, so the
// source tree must be reachable when the tests run.
const std::filesystem::path kHeader =
    std::filesystem::path(__FILE__).parent_path() / "../../../include/zepdec/postproc/parameters.h";

// The setters of the header, by stem, each with the comment above the declarations it belongs to.
struct HeaderSetters {
    // Also holds void functions that are not setters, under their whole name, so that a row whose
    // function lacks the _set ending can still find its comment.
    std::map<std::string, std::string> comments;
    // Those that take one or two numbers and nothing else.
    std::set<std::string> scalar;
    // The other setters, which take lists or records.
    std::set<std::string> lists;
};

// Expects the spacing that read_header makes, with a space before each comma and none after.
// "nuv_tvox_state* state ,int32_t low ,int32_t high" loses its instance and leaves two pairs, so
// it passes. An instance alone gives a count of 0 and fails.
bool takes_numbers(std::string arguments)
{
    constexpr std::string_view kInstance = "nuv_tvox_state* state";
    if (!arguments.starts_with(kInstance)) return false;
    arguments.erase(0, kInstance.size());
    unsigned count = 0;
    std::istringstream words(arguments);
    // Words are read in pairs of type and name. A const list fails because its type word is
    // ",const", and a star or bracket is caught on either side of the space.
    for (std::string type, name; words >> type >> name; ++count) {
        if ((type != ",int32_t" && type != ",uint32_t") || name.find_first_of("*[") != name.npos) {
            return false;
        }
    }
    return count == 1 || count == 2;
}

HeaderSetters read_header()
{
    // Functions that return a value, such as nuv_tvox_output_mode_set, do not match and need no
    // row.
    constexpr std::string_view kDeclaration = "ZEP_API void nuv_tvox_";
    HeaderSetters setters;
    std::ifstream file(kHeader);
    // An ASSERT cannot be used in a function that returns a value, so reading goes on and yields
    // empty sets.
    EXPECT_TRUE(file.good()) << kHeader;
    std::string comment;
    std::string statement;
    bool comment_open = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("//")) {
            // The first comment line after any other line starts a new comment. Later ones are
            // appended without a separator, since the space that follows the slashes stays and
            // keeps words apart.
            if (!comment_open) comment.clear();
            comment += line.substr(2);
            comment_open = true;
            continue;
        }
        comment_open = false;
        // Only a blank line ends the reach of a comment, so several declarations in a row below
        // one comment all get it.
        if (line.empty()) comment.clear();
        // A declaration may span lines: those that do not begin with ZEP_API are joined to what
        // came before, until the text ends in ");".
        statement = line.starts_with("ZEP_API") ? line : statement + " " + line;
        if (!statement.starts_with(kDeclaration) || !statement.ends_with(");")) continue;

        const size_t open = statement.find('(');
        std::string stem = statement.substr(kDeclaration.size(), open - kDeclaration.size());
        const bool is_setter = stem.ends_with("_set");
        if (is_setter) stem.resize(stem.size() - 4);
        setters.comments[stem] = comment;
        // The 3 takes off the opening parenthesis and the final ");". For "f(ab);" the size is 6
        // and open is 1, which leaves the 2 characters "ab".
        std::string arguments = statement.substr(open + 1, statement.size() - open - 3);
        // One space between words, and commas stuck to the word after them.
        std::string tidy;
        for (const char c : arguments) {
            if (c == ' ' && (tidy.empty() || tidy.back() == ' ' || tidy.back() == ',')) continue;
            if (c == ',' && !tidy.empty() && tidy.back() == ' ') tidy.pop_back();
            tidy += c;
        }
        std::string spaced;
        // "state, int32_t value" has become "state,int32_t value" and now becomes "state ,int32_t
        // value", so that reading by words splits the name from the next type.
        for (const char c : tidy) spaced += c == ',' ? std::string(" ,") : std::string(1, c);
        // Tested before is_setter, so nuv_tvox_woofer_regulator_enable can count as scalar though
        // it has no _set. A function that is neither scalar nor a setter leaves only its comment.
        if (takes_numbers(spaced)) {
            setters.scalar.insert(stem);
        } else if (is_setter) {
            setters.lists.insert(stem);
        }
    }
    return setters;
}

// Whether `text` has `range`, perhaps a unit word, then `fallback`.
bool has_range_then(const std::string& text, const std::string& range, const std::string& fallback)
{
    // The same range may stand earlier in the comment for something else, so a mismatch moves on
    // to the next place.
    for (size_t at = text.find(range); at != text.npos; at = text.find(range, at + 1)) {
        const size_t end = at + range.size();
        if (text.compare(end, fallback.size(), fallback) == 0) return true;
        // Starting at end + 1 steps over the space before the unit. In " 0..48 dB [12]" the search
        // finds the space after "dB", where " [12]" must begin.
        const size_t unit_end = text.find(' ', end + 1);
        if (unit_end != text.npos && text.compare(unit_end, fallback.size(), fallback) == 0) {
            return true;
        }
    }
    return false;
}

// Whether the comment says what it must of a row.
template <class Row>
bool documents(const std::string& comment, const Row& row)
{
    const auto& convert = row.convert;
    const auto has = [&](const std::string& part) { return comment.find(part) != comment.npos; };
    const std::string fallback = "[" + std::to_string(row.fallback) + "]";
    using Conversion = std::remove_cvref_t<decltype(convert)>;
    // The branch is chosen at compile time by the type of the row's conversion. Any conversion
    // with a `low` member lands here, whatever its type, and must have `high` too.
    if constexpr (requires { convert.low; }) {
        const std::string range = std::to_string(convert.low) + ".." + std::to_string(convert.high);
        return has_range_then(comment, " " + range, " " + fallback);
    } else if constexpr (std::is_base_of_v<Switch, Conversion>) {
        // A comment without "[on]" stands for a fallback of 0, so both sides must agree.
        return (has("[on]") || has("[On]")) == (row.fallback != 0);
    } else if constexpr (std::is_same_v<Conversion, UpTo>) {
        return has(std::to_string(convert.last) + " ") &&
               has(fallback + ". Any other value is ignored");
    } else if constexpr (std::is_same_v<Conversion, UpToOrOff>) {
        return has(std::to_string(convert.last) + " ") &&
               has(fallback + ". Any other value counts as 0");
    } else if constexpr (std::is_same_v<Conversion, VirtualizerModeOf>) {
        return has(fallback + ". Any other value counts as 2");
    } else if constexpr (std::is_same_v<Conversion, AnalysisBand>) {
        return has("0..19, or 0..18 at 32 kHz " + fallback);
    } else if constexpr (std::is_same_v<Conversion, InstanceChannel>) {
        return has(fallback + ". Ignored unless it is below max_channels");
    } else {
        return true;  // stored as given: there is no range to document
    }
}

TEST(ScalarParams, EverySetterOfNumbersHasARowThatItsCommentDocuments)
{
    const HeaderSetters header = read_header();
    // Without a floor, a header that could not be read would give an empty set, and the loop at
    // the end would pass without checking anything.
    ASSERT_GT(header.scalar.size(), 60u);
    std::set<std::string> rows;
    ScalarParams::each([&](const auto& row) {
        const std::string stem(row.stem);
        rows.insert(stem);
        const auto comment = header.comments.find(stem);
        // Leaves only the lambda, so the remaining rows are still checked, and keeps the end
        // iterator from being dereferenced below.
        ASSERT_NE(comment, header.comments.end()) << stem;
        EXPECT_TRUE(documents(comment->second, row)) << stem << " in:\n" << comment->second;
    });
    for (const std::string& stem : header.scalar) EXPECT_TRUE(rows.contains(stem)) << stem;
}

// Lists are checked for their range alone, not for a fallback. A range of 0..1 may be described by
// the word "switch" instead.
bool documents_range(const std::string& comment, Values values)
{
    const std::string range = std::to_string(values.low) + ".." + std::to_string(values.high);
    return comment.find(" " + range) != comment.npos ||
           (values.low == 0 && values.high == 1 && comment.find("switch") != comment.npos);
}

TEST(ListParams, EverySetterOfListsHasARowThatItsCommentDocuments)
{
    const HeaderSetters header = read_header();
    // A blob has a format of its own, which the reader of its fields checks.
    std::set<std::string> rows{"advanced_headphone_virtualizer_tuning",
                               "advanced_headphone_virtualizer_tuning_blob"};
    ListParams::each([&](const auto& row) {
        const std::string stem(row.stem);
        rows.insert(stem);
        const auto comment = header.comments.find(stem);
        ASSERT_NE(comment, header.comments.end()) << stem;
        // A row with `fields` describes a record, in which each field has its own range. Other
        // rows have one range for all their values.
        if constexpr (requires { row.fields; }) {
            for (const Values field : row.fields) {
                EXPECT_TRUE(documents_range(comment->second, field))
                    << stem << " " << field.low << ".." << field.high << " in:\n"
                    << comment->second;
            }
        } else {
            EXPECT_TRUE(documents_range(comment->second, row.values)) << stem << " in:\n"
                                                                      << comment->second;
        }
    });
    // Equality covers both directions at once: a setter without a row fails, and so does a row
    // whose setter takes only numbers.
    EXPECT_EQ(rows, header.lists);
}

// The defaults of an instance are the rows' defaults as their setters store them.
TEST(ScalarParams, DefaultsAreTheStoredFallbacks)
{
    Params params;
    EXPECT_EQ(params.volume.leveler_amount, 7);
    EXPECT_EQ(params.gains.volmax_boost, q15_steps_to_level(144));
    // 0.625 is 5/8, which a float holds exactly, so comparing for equality is sound.
    EXPECT_EQ(params.volume.ieq_amount, 0.625f);
    EXPECT_EQ(params.peak_limiter_peak, 1.0f);
    EXPECT_TRUE(params.upmix.surround_decoder_enable);
    EXPECT_EQ(params.virtualizer.speaker_mode, VirtualizerMode::advanced);
    EXPECT_EQ(params.fft_bass.mode, 0u);
    EXPECT_EQ(params.inline_bass.mix_high, 564u);
    EXPECT_EQ(params.hearing_protection.release_ms, 2500);
}

}  // namespace
}  // namespace nuv
