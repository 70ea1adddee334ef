// Writes and signs EMDF containers (ETSI TS 102 366, annex H). It shares only the configured keys
// with the decoder. To have one in a stream:
//
//     writer.config.emdf = EmdfContainer{.payloads = {{.id = 11, .bytes = oamd}}};
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/bit_string.h"
#include "tests/support/signals.h"

namespace test {

// Fields that the syntax does not send in the given combination are ignored.
struct EmdfPayload {
    uint64_t id = 1;
    Bytes bytes{};
    std::optional<uint64_t> smploffst{};
    std::optional<uint64_t> duration{};
    std::optional<uint64_t> groupid{};
    std::optional<uint8_t> codecdata{};
    bool discard_unknown_payload = false;
    bool frame_aligned = false;
    bool create_duplicate = false;
    bool remove_duplicate = false;
    int priority = 0;
    int proc_allowed = 0;
};

struct EmdfContainer {
    std::vector<EmdfPayload> payloads{};
    uint64_t key_id = 0;
    std::optional<Bytes> key{};   // if not the one that the build has for key_id
    size_t primary_length = 4;    // bytes: 0, 1, 4 or 16
    size_t secondary_length = 0;  // signed as the first container of its key

    // It fills the blocks' skip fields in turn, with at most so many bytes in each.
    std::array<size_t, 6> bytes_per_block{511, 511, 511, 511, 511, 511};
    bool in_auxiliary_data = false;  // where the decoder does not look
};

// The key that the build has for key_id 0, or else the one for key_id 1.
Bytes configured_key(uint64_t key_id);

// From emdf_version to the end of the payload list.
BitString emdf_payload_list(const EmdfContainer& container);

// With emdf_protection() for the given bytes of a frame.
Bytes emdf_body(const EmdfContainer& container, const Bytes& signed_frame_bytes);

// The same behind its sync word and length.
Bytes emdf_framed(const EmdfContainer& container, const Bytes& signed_frame_bytes);

// The bytes of a frame that its container signs.
Bytes without_ranges(const Bytes& frame, const std::vector<BitRange>& editable);

}  // namespace test
