/*
 * Builds what the metadata tests work on: framework instances in blocks of the size asked for, and
 * sets of payload records. Tests describe payloads as EmdfPayload; Set turns the descriptions into
 * library records, and serialised goes the other way and on to bytes, so that whole sets can be
 * compared. The handle and the records hold bare pointers into the objects made here, which must
 * therefore outlive their use.
 */
#include "tests/decoder/metadata/fixtures.h"

#include <gtest/gtest.h>

namespace test {

using namespace omc;

Framework::Framework(PymMode mode, uint32_t history_depth, size_t payload_buffer_size)
{
    const uint32_t parameter = 1;
    // Puts the block sizes into the handle, so it comes before the allocation, and init comes last
    // because it needs the blocks. The payload buffer is extra room in the instance block and has
    // to be added before that block is made.
    EXPECT_EQ(zep_omc_int_pym_query_mem(mode, history_depth, &parameter, 2, handle), PymResult::ok);
    handle.instance_size += payload_buffer_size;
    handle.instance_block = instance_block_.emplace(handle.instance_size).data();
    handle.work_block = work_block_.emplace(handle.work_size).data();
    EXPECT_EQ(zep_omc_int_pym_init(handle, mode, history_depth, &parameter, library_key_table()),
              PymResult::ok);
}

Set::Set(std::vector<EmdfPayload> described, uint32_t key_id) : described_(std::move(described))
{
    // The records point at the bytes in described_, which must not change from here on. An absent
    // optional becomes a cleared flag and the value 0.
    for (EmdfPayload& payload : described_) {
        records_.push_back({.id = payload.id,
                            .flags = payload.discard_unknown_payload * kPayloadDiscardUnknown |
                                     payload.create_duplicate * kPayloadCreateDuplicate |
                                     payload.remove_duplicate * kPayloadRemoveDuplicate |
                                     payload.frame_aligned * kPayloadFrameAligned,
                            .priority = static_cast<uint8_t>(payload.priority),
                            .proc_allowed = static_cast<uint8_t>(payload.proc_allowed),
                            .smploffste = payload.smploffst.has_value(),
                            .duratione = payload.duration.has_value(),
                            .groupide = payload.groupid.has_value(),
                            .codecdatae = payload.codecdata.has_value(),
                            .codecdata = payload.codecdata.value_or(0),
                            .smploffst = payload.smploffst.value_or(0),
                            .duration = payload.duration.value_or(0),
                            .groupid = payload.groupid.value_or(0),
                            .size = payload.bytes.size(),
                            .bytes = payload.bytes.data()});
    }
    // Needs a loop of its own: push_back may move the records, so their addresses hold only once
    // all are added.
    for (pym_payload& record : records_) slots_.push_back(&record);
    // The base is built before the members it points to, and so is filled in at the end.
    pym_md_set::operator=({{.key_id = key_id}, &field_, slots_.size(), slots_.data()});
}

// Ids 31 and 40 are too large for the plain 5-bit field, where 30 still fits. An offset of 2048
// and a size of 256 each need a second group, while a duration of 2047 just fits in one.
std::vector<EmdfPayload> varied_payloads()
{
    return {
        {.id = 1},
        {.id = 40, .bytes = {1, 2, 3}, .smploffst = 2048, .priority = 31, .proc_allowed = 2},
        {.id = 30,
         .bytes = counting_bytes(256),
         .duration = 2047,
         .groupid = 20,
         .codecdata = 0xA5},
        {.id = 31, .smploffst = 7, .groupid = UINT64_MAX, .discard_unknown_payload = true},
        {.id = 11, .bytes = {9}, .frame_aligned = true, .create_duplicate = true, .priority = 5},
        {.id = 11, .frame_aligned = true, .remove_duplicate = true, .proc_allowed = 1}};
}

Bytes counting_bytes(size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    return bytes;
}

Bytes bytes_of(const pym_payload& payload)
{
    return {payload.data().begin(), payload.data().end()};
}

std::vector<uint64_t> ids_of(const pym_md_set& set)
{
    std::vector<uint64_t> ids;
    for (const pym_payload* payload : set.entries()) ids.push_back(payload->id);
    return ids;
}

Bytes serialised(const pym_md_set& set)
{
    EmdfContainer container{.key_id = set.config.key_id};
    for (const pym_payload* record : set.entries()) {
        EmdfPayload payload{.id = record->id,
                            .bytes = bytes_of(*record),
                            .discard_unknown_payload = record->has(kPayloadDiscardUnknown),
                            .frame_aligned = record->has(kPayloadFrameAligned),
                            .create_duplicate = record->has(kPayloadCreateDuplicate),
                            .remove_duplicate = record->has(kPayloadRemoveDuplicate),
                            .priority = record->priority,
                            .proc_allowed = record->proc_allowed};
        // Copied only if its flag is set, so that no offset and an offset of 0 give different
        // bytes.
        if (record->smploffste) payload.smploffst = record->smploffst;
        if (record->duratione) payload.duration = record->duration;
        if (record->groupide) payload.groupid = record->groupid;
        if (record->codecdatae) payload.codecdata = record->codecdata;
        container.payloads.push_back(payload);
    }
    return emdf_payload_list(container).bytes();
}

}  // namespace test
