// The payloads of one EMDF container (ETSI TS 102 366 Annex H), as the decoder hands them around.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace omc {

inline constexpr uint64_t kPayloadIdEnd = 0;  // ends a container's payload list
inline constexpr uint64_t kPayloadIdLoudness = 1;
inline constexpr uint64_t kPayloadIdProgramInfo = 2;
inline constexpr uint64_t kPayloadIdOamd = 11;
inline constexpr uint64_t kPayloadIdJoc = 14;
inline constexpr uint64_t kPayloadIdStreamInfo = 30;  // added to output containers by the extractor

// Bits of pym_payload::flags.
inline constexpr uint32_t kPayloadDiscardUnknown = 1u << 0;
inline constexpr uint32_t kPayloadCreateDuplicate = 1u << 1;
inline constexpr uint32_t kPayloadRemoveDuplicate = 1u << 2;
inline constexpr uint32_t kPayloadFrameAligned = 1u << 3;

// A field that the container does not send is zero.
struct pym_payload {
    uint64_t id = 0;
    uint32_t flags = 0;
    uint8_t priority = 0;  // 0 is the most important
    uint8_t proc_allowed = 0;
    bool smploffste = false;
    bool duratione = false;
    bool groupide = false;
    bool codecdatae = false;
    uint8_t codecdata = 0;
    uint64_t smploffst = 0;  // samples from the start of the frame
    uint64_t duration = 0;   // samples
    uint64_t groupid = 0;
    uint64_t size = 0;  // bytes
    uint8_t* bytes = nullptr;

    std::span<const uint8_t> data() const { return {bytes, size}; }
    bool has(uint32_t all_of) const { return (flags & all_of) == all_of; }
    // Whether it belongs to one moment or one frame.
    bool is_timed() const { return smploffste || has(kPayloadFrameAligned); }
    bool carries_priority() const { return !has(kPayloadDiscardUnknown) && is_timed(); }
};

struct ContainerConfig {
    uint32_t emdf_version = 0;
    uint32_t key_id = 0;
    uint32_t primary_length = 0;  // bytes of protection: 0, 1, 4 or 16
    uint32_t secondary_length = 0;
};

// The field that ends the framework's output form; it holds the digest of the PCM.
using ProtectionField = std::array<uint8_t, 32>;

struct pym_md_set {
    ContainerConfig config;
    ProtectionField* protection = nullptr;
    uint64_t payload_count = 0;
    pym_payload** payloads = nullptr;  // in container order

    std::span<pym_payload* const> entries() const { return {payloads, payload_count}; }
};

// The first payload with that id, or null.
const pym_payload* find_payload(const pym_md_set& set, uint64_t id);

bool zep_omc_int_pymd_md_detected(const pym_md_set& set, uint64_t id);

// Returns how many were removed.
uint32_t zep_omc_int_pymd_remove_md_from_pym_frame_by_id(pym_md_set& set, uint64_t id);

// Asks `unwanted` once about each payload, in order. The others move up and the freed slots become
// null. Returns how many were removed.
template <class Predicate>
uint32_t remove_payloads_if(pym_md_set& set, Predicate unwanted)
{
    const uint64_t count = set.payload_count;
    set.payload_count = 0;
    for (uint64_t i = 0; i < count; ++i) {
        pym_payload* payload = set.payloads[i];
        set.payloads[i] = nullptr;
        if (!unwanted(*payload)) set.payloads[set.payload_count++] = payload;
    }
    return static_cast<uint32_t>(count - set.payload_count);
}

// A copy of `source` that keeps its bytes in `storage`.
pym_payload clone_payload(const pym_payload& source, uint8_t* storage);

}  // namespace omc
