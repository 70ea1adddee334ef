// The EMDF extractor: takes the container out of each decoded frame, authenticates it, keeps its
// payloads for the rest of the decoder, and packs them again for the output.
//
// For each frame: process, right after the front end's run; then, if the set is ready, whoever
// reads or thins `md_set`, and generate_output; and in every case do_posts.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoder/metadata/extract/frame_scan.h"
#include "decoder/metadata/extract/posts.h"
#include "decoder/metadata/extract/stream_info.h"
#include "decoder/metadata/framework/protection.h"
#include "zepdec/dsp/types.h"

namespace omc {

enum class PymdResult : uint32_t {
    ok = 0,
    bad_argument = 1,
    query_failed = 2,
    init_failed = 3,
    close_failed = 5,
};

enum class PymdStatus : uint32_t { ready = 0, none = 1, error = 2 };

inline constexpr size_t kOutputContainerBytes = 3066;
// Of the caller's dynamic memory, which must be 2-aligned.
inline constexpr size_t kPymdDynamicBytes = sizeof(GatherScratch);

// Init points it into itself, so it must not move afterwards.
struct pymd_ctx {
    // The outcome of the last frame. Only a ready set holds anything of use, but it is never null.
    PymdStatus status = PymdStatus::none;
    ProtectionStatus protection_status = ProtectionStatus::none;
    pym_md_set* md_set = nullptr;

    // The last container that was generated, in the framework's output form.
    std::span<const uint8_t> output() const { return {output_bytes.data(), output_size}; }
    uint64_t output_size = 0;
    std::array<uint8_t, kOutputContainerBytes> output_bytes{};

    pym_handle parser;
    pym_handle writer;
    uint64_t latency = 0;
    GatherScratch* scratch = nullptr;
    // Holds md_set.
    alignas(zep::kRecordAlignment) std::array<uint8_t, kMetadataArenaBytes> arena{};

    PostArea posts;          // for this frame, from the one before
    PostArea pending_posts;  // from this frame, until they are committed
    // For a set that consists of posts alone.
    std::array<pym_payload*, kMaxPayloads + 1> post_slots{};
    ProtectionField post_protection{};

    pym_payload stream_info;
    StreamInfoBytes stream_info_bytes{};
};

struct ExtractionRequest {
    bool convsync = true;  // the frame starts a set of six blocks; no other is searched
    bool crc_good = true;
    bool quick = false;  // the metadata-only path: payloads stay as they were received
};

struct OutputRequest {
    const tqs_buffer* pcm = nullptr;  // L, R, C, LFE, Ls, Rs and two more; at least 256 samples
    int channel_config = 0;           // the output's; selects the channels of the digest
    bool protect_pcm = false;
    bool is_associated = false;
    bool quick = false;
};

// By channel configuration: bit k is set when output channel k is part of the digest.
extern const std::array<uint8_t, 29> zep_omc_int_gbl_full_chantab;

// The size of the framework memory, at any alignment. The pymd_ctx comes on top.
PymdResult zep_omc_int_pymd_query_mem(uint64_t& size);
// `latency` is the decoder's, in samples.
PymdResult zep_omc_int_pymd_init(pymd_ctx& extractor, void* framework_memory, uint32_t latency,
                                 void* dynamic_memory);
PymdResult zep_omc_int_pymd_close(const pymd_ctx& extractor);

// Reads the first `decoded_blocks` block records of the front end. A container that cannot be
// parsed or checked at all gives an error while the status field says none; a mismatch sets both.
PymdStatus zep_omc_int_pymd_process(const fed_ctx& fed, const fmi_frame& frame, pymd_ctx& extractor,
                                    const ExtractionRequest& request);

// Packs the set, with a stream-information payload unless quick. The protection field is the digest
// of interleaved PCM, zeros for planar PCM, and filler when no digest is asked for.
PymdStatus zep_omc_int_pymd_generate_output(pymd_ctx& extractor, const fed_ctx& fed,
                                            const OutputRequest& request);

// Hands this frame's pending posts to the next frame, unless quick.
void zep_omc_int_pymd_do_posts(pymd_ctx& extractor, bool quick);

}  // namespace omc
