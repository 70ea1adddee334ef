// Puts a container into a frame. It signs the finished frame, so room is made for it first.
#include <algorithm>
#include <stdexcept>

#include "tests/support/stream/coded_frame.h"

namespace test::stream {
namespace {

constexpr size_t kLargestSkipField = 511;
constexpr size_t kBitsBehindAuxiliaryData = 32;

// Shares out `left` bytes first come, first served, within each block's quota and the room behind
// its existing skip data. With quotas of 60 and 60, 100 bytes split into 60 and 40.
PerBlock<size_t> piece_sizes(const StreamConfig& config, size_t left)
{
    PerBlock<size_t> sizes{};
    for (int block = 0; block < config.blocks; ++block) {
        sizes[block] = std::min({left, config.emdf->bytes_per_block[block],
                                 kLargestSkipField - config.skip_fields[block].size()});
        left -= sizes[block];
    }
    if (left > 0) throw std::invalid_argument("the container does not fit the skip fields");
    return sizes;
}

}  // namespace

StreamConfig with_room_for_container(StreamConfig config)
{
    if (!config.emdf) return config;
    // The tags have fixed lengths, so the size is already right with nothing to sign.
    const size_t size = emdf_framed(*config.emdf, {}).size();
    if (config.emdf->in_auxiliary_data) {
        config.auxiliary_data.resize(config.auxiliary_data.size() + size);
        return config;
    }
    const PerBlock<size_t> sizes = piece_sizes(config, size);
    for (int block = 0; block < config.blocks; ++block) {
        config.skip_fields[block].resize(config.skip_fields[block].size() + sizes[block]);
    }
    return config;
}

// Takes the config from before room was made: its skip field sizes give both the same split and
// the offset at which each piece starts.
void insert_signed_container(Frame& frame, const StreamConfig& config)
{
    const Bytes container = emdf_framed(*config.emdf, without_ranges(frame.bytes, frame.editable));
    std::span<const uint8_t> left = container;
    if (config.emdf->in_auxiliary_data) {
        // The container ends where the auxiliary data does. For 100 bytes in a frame of 1000, it
        // starts at bit 8 * 900 - 32 = 7168.
        patch(frame.bytes, 8 * (frame.bytes.size() - left.size()) - kBitsBehindAuxiliaryData, left);
        return;
    }
    const PerBlock<size_t> sizes = piece_sizes(config, left.size());
    for (int block = 0; block < config.blocks; ++block) {
        if (sizes[block] == 0) continue;
        patch(frame.bytes, frame.skip_field_bit[block] + 8 * config.skip_fields[block].size(),
              left.first(sizes[block]));
        left = left.subspan(sizes[block]);
    }
}

}  // namespace test::stream
