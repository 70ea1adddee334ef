/*
 * Holds the fixed mixes as a compile-time table and finds the one for a source, a target and a
 * downmix variant. A rule lists just the channels that change, so the others keep their samples
 * and their index. Most rules are written for the left side and completed by rule(), which adds
 * the mirrored rows. Outputs are numbered as in the target layout and inputs as in the source
 * layout.
 */
#include "postproc/base/routing/fold_rules.h"

#include <array>
#include <optional>

namespace nuv {
namespace {

// The mixes treat left and right alike, so a rule lists the left channel of each pair and the
// right one is its mirror image.
struct FoldRule {
    // Three left rows and their mirror images. A longer rule would write past the array during
    // constant evaluation and fail to compile.
    static constexpr size_t kMostRows = 6;

    ChannelLayout source;
    ChannelLayout target;
    std::optional<DownmixVariant> variant;  // empty: both
    size_t row_count = 0;
    // Inputs mean the channels as they were before the mix: from 5.1.4 to 7.1.2 one row empties Ls
    // while a later one still takes Ls for Lb. Entries from row_count on are unused.
    std::array<nuv_tvox_sparse_row, kMostRows> rows{};
};

constexpr unsigned mirrored(unsigned channel)
{
    // Pairs start at an even index, so flipping the lowest bit swaps the sides, 4 with 5 or 8 with
    // 9. Centre and LFE are neighbours without being a pair and have to map to themselves.
    return channel == kCentre || channel == kLfe ? channel : channel ^ 1;
}

constexpr FoldRule rule(ChannelLayout source, ChannelLayout target,
                        std::optional<DownmixVariant> variant,
                        std::initializer_list<nuv_tvox_sparse_row> left_rows)
{
    FoldRule result{source, target, variant};
    // The row is a copy, stored once as written and once more after its output and inputs are
    // mirrored. The gains stay, so a rule whose sides differ in sign cannot be built here.
    for (nuv_tvox_sparse_row row : left_rows) {
        result.rows[result.row_count++] = row;
        row.output = mirrored(row.output);
        for (unsigned i = 0; i < row.count; ++i) row.terms[i].input = mirrored(row.terms[i].input);
        result.rows[result.row_count++] = row;
    }
    return result;
}

constexpr auto kPlain = DownmixVariant::plain;
constexpr auto kMatrixed = DownmixVariant::phase_matrixed;
constexpr auto kBoth = std::nullopt;

// Left channels. Where the heights begin depends on the ear level below them.
constexpr unsigned L = kLeft;
constexpr unsigned Ls = kLeftSurround;
constexpr unsigned Lb = kLeftBack;
constexpr unsigned Rb = kRightBack;
// The same index can mean different speakers: 8 is the back height in 5.1.4 but the front height
// in 7.1.2 and 7.1.4. Each constant is valid only on the side of a rule whose layout has that ear
// level.
constexpr unsigned kTop5 = 6;
constexpr unsigned kTopBack5 = 8;
constexpr unsigned kTop7 = 8;
constexpr unsigned kTopBack7 = 10;

constexpr float k3dB = kMinus3dB;
// About -0.75 dB.
constexpr float kHeightFold = 0.9173f;

constexpr auto row = sparse_row;
// Sums the back channel into the surround on its own side at full level.
constexpr auto kBackFolded = row(Ls, {{Ls, 1}, {Lb, 1}});
// Each back channel reaches both surrounds, at 0.87 on its own side and 0.5 on the other. The
// squares add up to 1.007, so its power is practically kept.
constexpr auto kBackSpread = row(Ls, {{Ls, 1}, {Lb, 0.87f}, {Rb, 0.5f}});

// clang-format off
constexpr FoldRule kRules[] = {
    rule(k7_1_4, k7_1_2, kBoth,     {row(kTop7, {{kTop7, k3dB}, {kTopBack7, k3dB}})}),
    rule(k7_1_4, k5_1_4, kPlain,    {kBackFolded, row(kTop5, {{kTop7, 1}}), row(kTopBack5, {{kTopBack7, 1}})}),
    rule(k7_1_4, k5_1_4, kMatrixed, {kBackSpread, row(kTop5, {{kTop7, 1}}), row(kTopBack5, {{kTopBack7, 1}})}),
    rule(k7_1_4, k7_1,   kBoth,     {row(L, {{L, 1}, {kTop7, k3dB}}), row(Lb, {{Lb, 1}, {kTopBack7, k3dB}})}),
    rule(k7_1_4, k5_1_2, kPlain,    {kBackFolded, row(kTop5, {{kTop7, k3dB}, {kTopBack7, k3dB}})}),
    rule(k7_1_4, k5_1_2, kMatrixed, {kBackSpread, row(kTop5, {{kTop7, k3dB}, {kTopBack7, k3dB}})}),
    rule(k7_1_4, k5_1,   kPlain,    {row(L, {{L, 1}, {kTop7, k3dB}}), row(Ls, {{Ls, k3dB}, {Lb, k3dB}, {kTopBack7, k3dB}})}),
    rule(k7_1_4, k5_1,   kMatrixed, {row(L, {{L, 1}, {kTop7, k3dB}}), row(Ls, {{Ls, 1}, {Lb, 1}, {kTopBack7, k3dB}})}),

    rule(k7_1_2, k5_1_4, kBoth,     {kBackFolded, row(kTop5, {{kTop7, k3dB}}), row(kTopBack5, {{kTop7, k3dB}})}),
    rule(k7_1_2, k7_1,   kBoth,     {row(Ls, {{Ls, 0.9306f}, {kTop7, kHeightFold}}), row(Lb, {{Lb, kHeightFold}})}),
    rule(k7_1_2, k5_1_2, kBoth,     {kBackFolded, row(kTop5, {{kTop7, 1}})}),
    rule(k7_1_2, k5_1,   kPlain,    {row(Ls, {{Ls, kHeightFold}, {Lb, kHeightFold}, {kTop7, kHeightFold}})}),
    rule(k7_1_2, k5_1,   kMatrixed, {row(Ls, {{Ls, 1}, {Lb, 1}, {kTop7, k3dB}})}),

    rule(k5_1_4, k7_1_2, kBoth,     {row(Ls, {}), row(Lb, {{Ls, 1}}), row(kTop7, {{kTop5, k3dB}, {kTopBack5, k3dB}})}),
    rule(k5_1_4, k7_1,   kBoth,     {row(L, {{L, 1}, {kTop5, k3dB}}), row(Ls, {}), row(Lb, {{Ls, 1}, {kTopBack5, k3dB}})}),
    rule(k5_1_4, k5_1_2, kBoth,     {row(kTop5, {{kTop5, k3dB}, {kTopBack5, k3dB}})}),
    rule(k5_1_4, k5_1,   kPlain,    {row(L, {{L, 1}, {kTop5, k3dB}}), row(Ls, {{Ls, k3dB}, {kTopBack5, k3dB}})}),
    rule(k5_1_4, k5_1,   kMatrixed, {row(L, {{L, 1}, {kTop5, k3dB}}), row(Ls, {{Ls, 1}, {kTopBack5, k3dB}})}),

    rule(k7_1,   k5_1,   kPlain,    {kBackFolded}),
    rule(k7_1,   k5_1,   kMatrixed, {kBackSpread}),

    rule(k5_1_2, k7_1,   kBoth,     {row(Ls, {{kTop5, k3dB}}), row(Lb, {{Ls, 1}})}),
    rule(k5_1_2, k5_1,   kPlain,    {row(Ls, {{Ls, kHeightFold}, {kTop5, kHeightFold}})}),
    rule(k5_1_2, k5_1,   kMatrixed, {row(Ls, {{Ls, 1}, {kTop5, k3dB}})}),
    rule(k5_1_2, kStereo, kPlain,   {row(L, {{L, 1}, {kCentre, k3dB}, {Ls, 0.7718f}, {kTop5, 0.7718f}})}),

    // The one mix that is not its own mirror image: the surrounds change sign.
    {k5_1_2, kStereo, kMatrixed, 2, {
        row(kLeft,  {{kLeft, 1},  {kCentre, k3dB}, {Ls, -0.798051f}, {kTop5, -0.798051f}, {Ls + 1, -0.45865f}, {kTop5 + 1, -0.45865f}}),
        row(kRight, {{kRight, 1}, {kCentre, k3dB}, {Ls, 0.45865f},   {kTop5, 0.45865f},   {Ls + 1, 0.798051f}, {kTop5 + 1, 0.798051f}})}},
};
// clang-format on

}  // namespace

std::span<const nuv_tvox_sparse_row> fold_rule(ChannelLayout source, ChannelLayout target,
                                               DownmixVariant variant)
{
    for (const FoldRule& candidate : kRules) {
        // A rule without a variant takes on the requested one and so matches either. No two rules
        // answer the same request, so their order is free.
        if (candidate.source == source && candidate.target == target &&
            candidate.variant.value_or(variant) == variant) {
            // The span points into the static table and stays valid.
            return {candidate.rows.data(), candidate.row_count};
        }
    }
    // Also the answer for equal layouts and for most ways to stereo. The stereo downmix relies on
    // this to tell that it has to go through 5.1.
    return {};
}

}  // namespace nuv
