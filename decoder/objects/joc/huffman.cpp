/*
 * Supplies the code trees of the JOC payload and checks their structure while the program is being
 * built. The two position trees are defined here and the other four come from coefficient_trees.h.
 * Each has a static_assert that walks it from the root and counts its leaves.
 * zep_omc_int_get_huff_tree then hands out a view of one tree, which points to constant data and
 * owns nothing.
 */
#include "decoder/objects/joc/huffman.h"

#include <algorithm>

#include "decoder/objects/joc/coefficient_trees.h"
#include "decoder/objects/joc/dimensions.h"

namespace omc {
namespace {

// 0: 0, 1: 110, 2: 101, 3: 100, 4: 111
constexpr std::array<HuffmanNode, 4> zep_omc_int_huff_tree_5ch_pos_index_sparse{
    {{-1, 1}, {2, 3}, {-4, -3}, {-2, -5}}};

// 0: 0, 1: 1000, 2: 111, 3: 110, 4: 1001, 5: 1010, 6: 1011
constexpr std::array<HuffmanNode, 6> zep_omc_int_huff_tree_7ch_pos_index_sparse{
    {{-1, 1}, {2, 5}, {3, 4}, {-2, -5}, {-6, -7}, {-4, -3}}};

// Counts how often each value occurs below `node`; false when a path leaves the tree or is too
// long.
constexpr bool count_leaves(HuffmanTree tree, int32_t node, uint32_t depth, std::span<int> counts)
{
    // A node at depth d yields codes of d + 1 bits, so one at depth 32 would outgrow the reader's
    // 32-bit window. The limit also ends the recursion when an index loops back.
    if (depth == kLongestHuffmanCode || static_cast<size_t>(node) >= tree.size()) return false;
    for (const int32_t child : tree[static_cast<size_t>(node)]) {
        if (child > 0) {
            if (!count_leaves(tree, child, depth + 1, counts)) return false;
        } else {
            // Child -3 stands for value 2. A child of 0, as in an entry left unfilled, wraps to
            // the largest size_t and fails the range check.
            const auto value = static_cast<size_t>(-child - 1);
            if (value >= counts.size()) return false;
            ++counts[value];
        }
    }
    return true;
}

// The reader and the parser trust the trees, so a table that is put in wrongly must not compile.
template <size_t kValues>
constexpr bool codes_each_value_once(HuffmanTree tree)
{
    std::array<int, kValues> counts{};
    // Every value from 0 to kValues - 1 needs exactly one leaf; a gap or a duplicate lowers the
    // number of ones.
    return count_leaves(tree, 0, 0, counts) &&
           std::count(counts.begin(), counts.end(), 1) == kValues;
}

static_assert(codes_each_value_once<5>(zep_omc_int_huff_tree_5ch_pos_index_sparse));
static_assert(codes_each_value_once<7>(zep_omc_int_huff_tree_7ch_pos_index_sparse));
static_assert(codes_each_value_once<96>(zep_omc_int_huff_tree_coarse_generic));
static_assert(codes_each_value_once<192>(zep_omc_int_huff_tree_fine_generic));
static_assert(codes_each_value_once<96>(zep_omc_int_huff_tree_coarse_coeff_sparse));
static_assert(codes_each_value_once<192>(zep_omc_int_huff_tree_fine_coeff_sparse));

}  // namespace

HuffmanTree zep_omc_int_get_huff_tree(CodebookKind kind, uint32_t downmix_channels, bool fine)
{
    switch (kind) {
        case CodebookKind::position:
            if (downmix_channels == kMinDownmixChannels) {
                return zep_omc_int_huff_tree_5ch_pos_index_sparse;
            }
            return zep_omc_int_huff_tree_7ch_pos_index_sparse;
        case CodebookKind::generic:
            if (fine) return zep_omc_int_huff_tree_fine_generic;
            return zep_omc_int_huff_tree_coarse_generic;
        case CodebookKind::sparse:
            if (fine) return zep_omc_int_huff_tree_fine_coeff_sparse;
            return zep_omc_int_huff_tree_coarse_coeff_sparse;
    }
    return {};
}

}  // namespace omc
