#include "decoder/metadata/extract/frame_scan.h"

#include <algorithm>

#include "decoder/metadata/extract/frame_copy.h"

namespace omc {
namespace {

constexpr std::array<uint8_t, 2> kContainerSyncWord{0x58, 0x38};
constexpr size_t kContainerHeaderBytes = 4;  // the sync word and the length

std::span<const fed_blk> blocks_with_skip_fields(const fed_ctx& fed, const bsi_info& bsi)
{
    if (bsi.is_eac3() && !fed.audfrm.skipflde) return {};
    return std::span(fed.blocks).first(fed.decoded_blocks);
}

std::span<uint8_t> join_skip_fields(std::span<const fed_blk> blocks, GatherScratch& scratch)
{
    uint8_t* end = scratch.skip_bytes.data();
    for (const fed_blk& block : blocks) {
        if (!block.skiple) continue;
        end = std::generate_n(end, block.skipl, [cursor = block.skip_cursor]() mutable {
            return static_cast<uint8_t>(cursor.read(8));
        });
    }
    return {scratch.skip_bytes.data(), end};
}

}  // namespace

std::optional<std::span<uint8_t>> find_container(const fed_ctx& fed, const bsi_info& bsi,
                                                 GatherScratch& scratch)
{
    const std::span<uint8_t> bytes = join_skip_fields(blocks_with_skip_fields(fed, bsi), scratch);
    const std::span<uint8_t> rest{std::search(bytes.begin(), bytes.end(),
                                              kContainerSyncWord.begin(), kContainerSyncWord.end()),
                                  bytes.end()};
    if (rest.empty()) return std::nullopt;
    if (rest.size() < kContainerHeaderBytes) return std::span<uint8_t>{};
    const size_t length = rest[2] << 8 | rest[3];
    return rest.subspan(kContainerHeaderBytes,
                        std::min(length, rest.size() - kContainerHeaderBytes));
}

std::optional<std::span<const uint8_t>> signed_frame_bytes(const fed_ctx& fed,
                                                           const fmi_frame& frame,
                                                           GatherScratch& scratch)
{
    pymbh_state excluded;
    zep_omc_int_pymbh_init(excluded, CopyByteOrder::stream);
    bool ok = true;
    const auto exclude = [&](const BitSpan& span) {
        ok = ok && !failed(zep_omc_int_pymbh_start_excluded_segment(excluded, span.first)) &&
             !failed(zep_omc_int_pymbh_end_excluded_segment(excluded, span.last));
    };
    const bsi_info& bsi = frame.bsi;
    std::for_each_n(bsi.spans.begin(), bsi.span_count, exclude);
    if (bsi.is_eac3()) exclude(fed.audfrm.skipflde_span);
    for (const fed_blk& block : blocks_with_skip_fields(fed, bsi)) exclude(block.skip_span);
    exclude(fed.audfrm.aux_span);
    exclude(fed.audfrm.final_bits_span);
    if (!ok) return std::nullopt;

    const auto copy = zep_omc_int_pymbh_pack(excluded, frame.words(), scratch.frame_copy);
    return std::span(reinterpret_cast<const uint8_t*>(copy.data()), copy.size_bytes());
}

}  // namespace omc
