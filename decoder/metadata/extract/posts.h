// Posts: payloads that the decoder's latency has pushed into the next frame of output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/metadata/container/md_set.h"

namespace omc {

inline constexpr size_t kMaxPayloads = 50;  // in the set of one frame
inline constexpr size_t kMetadataArenaBytes = 7938;
inline constexpr uint64_t kMetadataFrameSamples = 1536;

// Copies of payloads. They point into the area, so it cannot be copied itself.
class PostArea {
public:
    PostArea() = default;
    PostArea(const PostArea&) = delete;

    void restart(const ContainerConfig& config);
    // Returns false when out of room.
    bool add(const pym_payload& payload);
    // Replaces its posts with those of `other`, which is left empty.
    void take_over(PostArea& other);

    const ContainerConfig& config() const { return config_; }
    std::span<pym_payload> payloads() { return std::span(payloads_).first(count_); }

private:
    ContainerConfig config_;
    size_t count_ = 0;
    size_t bytes_used_ = 0;
    std::array<pym_payload, kMaxPayloads> payloads_{};
    std::array<uint8_t, kMetadataArenaBytes> bytes_{};
};

// Moves the set's sample offsets onto the output's time line. Payloads that leave the frame that
// way go from the set into `pending`; those that arrived outside it are dropped. Returns false when
// `pending` is out of room.
bool delay_payloads(pym_md_set& set, uint64_t latency, PostArea& pending);

// Adds the posts, which the set must have slots for. Returns false when that would be too many.
bool append_posts(pym_md_set& set, PostArea& posts);

}  // namespace omc
