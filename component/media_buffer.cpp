/*
 * Fetches, maps and fills a larger block before replacing any member, so an early return leaves
 * the old one in use.
 */
#include "component/media_buffer.h"

#include <algorithm>

namespace android {
namespace {

constexpr size_t kLargestTimeSliceBytes = 8 * 1536 * sizeof(int16_t);
constexpr size_t kFirstBlockBytes = 3 * kLargestTimeSliceBytes;

}  // namespace

c2_status_t OutputBlock::reserveTimeSlice()
{
    if (mPcm.room() >= kLargestTimeSliceBytes) return C2_OK;

    // From empty this gives 73728 bytes, three slices; the next growth gives 147456, and doubling
    // adds at least three slices.
    const size_t capacity = std::max(kFirstBlockBytes, 2 * mPcm.size());
    std::shared_ptr<C2LinearBlock> block;
    const c2_status_t status = mPool.fetchLinearBlock(
        capacity, {C2MemoryUsage::CPU_READ, C2MemoryUsage::CPU_WRITE}, &block);
    if (status != C2_OK) {
        ZEP_LOGE("fetchLinearBlock for Output failed with status %d", status);
        return C2_NO_MEMORY;
    }
    C2WriteView view = block->map().get();
    if (view.error() != C2_OK) {
        ZEP_LOGE("write view map failed %d", view.error());
        return C2_CORRUPTED;
    }
    // Must come before the members change: mPcm still points into the old block, which they keep
    // mapped.
    std::copy(mPcm.begin(), mPcm.end(), view.data());
    mPcm = {view.data(), capacity, mPcm.range_length()};
    mView = std::move(view);
    mBlock = std::move(block);
    return C2_OK;
}

}  // namespace android
