#include "decoder/metadata/extract/extractor.h"

#include <new>

#include "common/carver.h"
#include "decoder/metadata/framework/frame_container.h"

namespace omc {
namespace {

constexpr uint32_t kNoHistory = 0;

bool lay_out(zep::Carver& memory, PymMode mode, pym_handle& handle)
{
    const auto key_count = static_cast<uint32_t>(library_key_table().size());
    if (failed(zep_omc_int_pym_query_mem(mode, kNoHistory, nullptr, key_count, handle)))
        return false;
    handle.instance_block = memory.reserve(handle.instance_size, zep::kRecordAlignment);
    handle.work_block = memory.reserve(handle.work_size, zep::kRecordAlignment);
    return true;
}

bool lay_out(zep::Carver& memory, pym_handle& parser, pym_handle& writer)
{
    return lay_out(memory, PymMode::parse, parser) && lay_out(memory, PymMode::write, writer);
}

bool open_framework(const pym_handle& handle, PymMode mode)
{
    return !failed(zep_omc_int_pym_init(handle, mode, kNoHistory, nullptr, library_key_table()));
}

// The parser builds its set in the same place.
void clear_set(pymd_ctx& extractor)
{
    extractor.arena.fill(0);
    extractor.md_set = new (extractor.arena.data()) pym_md_set;
}

PymResult read_container(pymd_ctx& extractor, const fed_ctx& fed, const fmi_frame& frame,
                         std::span<uint8_t> container)
{
    const auto frame_bytes = signed_frame_bytes(fed, frame, *extractor.scratch);
    if (!frame_bytes) return PymResult::no_room;
    // The spare slots are for the posts and the stream information.
    pym_md_mem memory{.size = extractor.arena.size(),
                      .spare_payloads = extractor.posts.payloads().size() + 1,
                      .start = extractor.arena.data()};
    const PymResult result = zep_omc_int_pym_get_md(extractor.parser, {*frame_bytes}, container,
                                                    extractor.protection_status, memory);
    if (failed(result)) clear_set(extractor);
    return result;
}

PymdStatus judge_received_set(pymd_ctx& extractor, bool quick)
{
    pym_md_set& set = *extractor.md_set;
    if (extractor.protection_status != ProtectionStatus::verified ||
        set.payload_count > kMaxPayloads) {
        return PymdStatus::error;
    }
    // The stream information of an earlier decoder does not describe this output.
    if (!quick) zep_omc_int_pymd_remove_md_from_pym_frame_by_id(set, kPayloadIdStreamInfo);
    return set.payload_count == 0 ? PymdStatus::none : PymdStatus::ready;
}

PymdStatus make_set_of_posts(pymd_ctx& extractor)
{
    PostArea& posts = extractor.posts;
    if (posts.payloads().empty()) return PymdStatus::none;
    *extractor.md_set = {posts.config(), &extractor.post_protection, 0,
                         extractor.post_slots.data()};
    append_posts(*extractor.md_set, posts);
    posts.restart(posts.config());
    return PymdStatus::ready;
}

PymdStatus merge_with_posts(pymd_ctx& extractor)
{
    pym_md_set& set = *extractor.md_set;
    if (!delay_payloads(set, extractor.latency, extractor.pending_posts) ||
        !append_posts(set, extractor.posts)) {
        return PymdStatus::error;
    }
    return set.payload_count == 0 ? PymdStatus::none : PymdStatus::ready;
}

}  // namespace

PymdResult zep_omc_int_pymd_query_mem(uint64_t& size)
{
    zep::Carver dry;
    pym_handle parser;
    pym_handle writer;
    const bool ok = lay_out(dry, parser, writer);
    size = ok ? dry.size() : 0;
    return ok ? PymdResult::ok : PymdResult::query_failed;
}

PymdResult zep_omc_int_pymd_init(pymd_ctx& extractor, void* framework_memory, uint32_t latency,
                                 void* dynamic_memory)
{
    if (!framework_memory || !dynamic_memory) return PymdResult::bad_argument;
    new (&extractor) pymd_ctx;
    extractor.latency = latency;
    extractor.scratch = static_cast<GatherScratch*>(dynamic_memory);
    clear_set(extractor);

    zep::Carver memory(framework_memory);
    if (!lay_out(memory, extractor.parser, extractor.writer)) return PymdResult::query_failed;
    const bool ok = open_framework(extractor.parser, PymMode::parse) &&
                    open_framework(extractor.writer, PymMode::write);
    return ok ? PymdResult::ok : PymdResult::init_failed;
}

PymdResult zep_omc_int_pymd_close(const pymd_ctx& extractor)
{
    return failed(zep_omc_int_pym_close(extractor.parser)) ? PymdResult::close_failed
                                                           : PymdResult::ok;
}

PymdStatus zep_omc_int_pymd_process(const fed_ctx& fed, const fmi_frame& frame, pymd_ctx& extractor,
                                    const ExtractionRequest& request)
{
    extractor.status = PymdStatus::none;
    extractor.protection_status = ProtectionStatus::none;
    clear_set(extractor);

    const auto container = request.crc_good && request.convsync
                               ? find_container(fed, frame.bsi, *extractor.scratch)
                               : std::nullopt;
    if (container) {
        const PymResult result = read_container(extractor, fed, frame, *container);
        if (failed(result) && result != PymResult::protection_mismatch) return PymdStatus::error;
        extractor.status = judge_received_set(extractor, request.quick);
    }
    if (!request.quick && extractor.status != PymdStatus::error) {
        extractor.status = extractor.status == PymdStatus::ready ? merge_with_posts(extractor)
                                                                 : make_set_of_posts(extractor);
    }
    return extractor.status;
}

void zep_omc_int_pymd_do_posts(pymd_ctx& extractor, bool quick)
{
    if (!quick) extractor.posts.take_over(extractor.pending_posts);
}

}  // namespace omc
