// Framework instances, arenas and sets for the metadata tests, in memory of exactly their size.
#pragma once

#include <optional>
#include <vector>

#include "decoder/metadata/container/arena.h"
#include "decoder/metadata/framework/instance.h"
#include "tests/support/guarded_memory.h"
#include "tests/support/stream/emdf_writer.h"

namespace test {

// With the library's keys.
class Framework {
public:
    explicit Framework(omc::PymMode mode, uint32_t history_depth = 0,
                       size_t payload_buffer_size = 0);

    omc::pym_handle handle;

private:
    std::optional<GuardedMemory> instance_block_;
    std::optional<GuardedMemory> work_block_;
};

class Arena {
public:
    explicit Arena(size_t size = 4096) : block_(size), memory{.size = size, .start = block_.data()}
    {
    }

    omc::pym_md_set& set() const { return *block_.data<omc::pym_md_set>(); }

private:
    GuardedMemory block_;

public:
    omc::pym_md_mem memory;
};

// The records that a reader should make of the payloads.
class Set : public omc::pym_md_set {
public:
    explicit Set(std::vector<EmdfPayload> described, uint32_t key_id = 0);
    explicit Set(std::initializer_list<EmdfPayload> described, uint32_t key_id = 0)
        : Set(std::vector(described), key_id)
    {
    }
    Set(const Set&) = delete;

private:
    std::vector<EmdfPayload> described_;
    std::vector<omc::pym_payload> records_;
    std::vector<omc::pym_payload*> slots_;
    omc::ProtectionField field_{};
};

// Every branch of the payload syntax, with values on both sides of where a field grows.
std::vector<EmdfPayload> varied_payloads();

// 0, 1, ... 250, 0, 1, ...: a period that shares no factor with a stride.
Bytes counting_bytes(size_t count);

Bytes bytes_of(const omc::pym_payload& payload);
std::vector<uint64_t> ids_of(const omc::pym_md_set& set);
// By the test writer, so that sets can be compared.
Bytes serialised(const omc::pym_md_set& set);

}  // namespace test
