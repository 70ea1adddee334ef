// The table of scalar parameters against the public header that documents them.
#include "postproc/base/scalar_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace nuv {
namespace {

const std::filesystem::path kHeader =
    std::filesystem::path(__FILE__).parent_path() / "../../../include/zepdec/postproc/parameters.h";

// The setters of the header, by stem, each with the comment above the declarations it belongs to.
struct HeaderSetters {
    std::map<std::string, std::string> comments;
    // Those that take one or two numbers and nothing else.
    std::set<std::string> scalar;
};

HeaderSetters read_header()
{
    HeaderSetters setters;
    std::ifstream file(kHeader);
    EXPECT_TRUE(file.good()) << kHeader;
    const std::regex declaration(R"(^ZEP_API void nuv_tvox_(\w+?)(_set)?\(([^)]*)\)?)");
    const std::regex numbers(R"(^nuv_tvox_state\* state(, u?int32_t \w+){1,2}$)");
    std::string comment;
    std::string statement;
    bool comment_open = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("//")) {
            if (!comment_open) comment.clear();
            comment += line.substr(2);
            comment_open = true;
            continue;
        }
        comment_open = false;
        if (line.empty()) comment.clear();
        statement = line.starts_with("ZEP_API") ? line : statement + " " + line;
        std::smatch match;
        if (!statement.ends_with(";") || !std::regex_search(statement, match, declaration)) {
            continue;
        }
        const std::string stem = match[1];
        setters.comments[stem] = comment;
        std::string arguments = match[3];
        arguments = std::regex_replace(arguments, std::regex(R"(\s+)"), " ");
        if (std::regex_match(arguments, numbers)) setters.scalar.insert(stem);
    }
    return setters;
}

// What the comment must say of a row, as a pattern.
template <class Row>
std::string documented(const Row& row)
{
    const auto& convert = row.convert;
    const std::string fallback = "\\[" + std::to_string(row.fallback) + "\\]";
    if constexpr (requires { convert.low; }) {
        // The unit may stand between the range and its default.
        return std::to_string(convert.low) + "\\.\\." + std::to_string(convert.high) + "( \\w+)? " +
               fallback;
    } else if constexpr (requires { convert.store(0); } &&
                         std::is_same_v<decltype(convert.store(0)), bool>) {
        return row.fallback != 0 ? "\\[[Oo]n\\]" : "^((?!\\[[Oo]n\\]).)*$";
    } else if constexpr (std::is_same_v<decltype(convert), const UpTo&>) {
        return std::to_string(convert.last) + " .*" + fallback + "\\. Any other value is ignored";
    } else if constexpr (std::is_same_v<decltype(convert), const UpToOrOff&>) {
        return std::to_string(convert.last) + " .*" + fallback + "\\. Any other value counts as 0";
    } else if constexpr (std::is_same_v<decltype(convert), const VirtualizerModeOf&>) {
        return fallback + "\\. Any other value counts as 2";
    } else if constexpr (std::is_same_v<decltype(convert), const AnalysisBand&>) {
        return "0\\.\\.19, or 0\\.\\.18 at 32 kHz " + fallback;
    } else if constexpr (std::is_same_v<decltype(convert), const InstanceChannel&>) {
        return fallback + "\\. Ignored unless it is below max_channels";
    } else {
        return ".*";  // stored as given: there is no range to document
    }
}

TEST(ScalarParams, EverySetterOfNumbersHasARowThatItsCommentDocuments)
{
    const HeaderSetters header = read_header();
    ASSERT_GT(header.scalar.size(), 60u);
    std::set<std::string> rows;
    ScalarParams::each([&](const auto& row) {
        const std::string stem(row.stem);
        rows.insert(stem);
        const auto comment = header.comments.find(stem);
        ASSERT_NE(comment, header.comments.end()) << stem;
        EXPECT_TRUE(std::regex_search(comment->second, std::regex(documented(row))))
            << stem << " should match /" << documented(row) << "/ in:\n"
            << comment->second;
    });
    for (const std::string& stem : header.scalar) EXPECT_TRUE(rows.contains(stem)) << stem;
}

// The defaults of an instance are the rows' defaults as their setters store them.
TEST(ScalarParams, DefaultsAreTheStoredFallbacks)
{
    Params params;
    EXPECT_EQ(params.volume.leveler_amount, 7);
    EXPECT_EQ(params.gains.volmax_boost, q15_steps_to_level(144));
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
