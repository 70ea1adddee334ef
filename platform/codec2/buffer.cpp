/*
 * Allocates heap blocks and hands out views that share ownership of their bytes, so the memory
 * lives until the last view is gone. The pool settles a block's mapping status at the fetch, and
 * share() passes it on to the read-only parts that buffers are made of.
 */
#include "codec2/buffer.h"

#include <algorithm>
#include <new>

C2LinearBlock::C2LinearBlock(size_t capacity, c2_status_t mapStatus)
    : mBytes(new uint8_t[capacity]), mCapacity(capacity), mMapStatus(mapStatus)
{
}

C2ConstLinearBlock C2LinearBlock::share(size_t offset, size_t size) const
{
    offset = std::min(offset, mCapacity);
    // Points into the block but shares its ownership. With a capacity of 100, share(80, 50) gives
    // 20 bytes and share(120, 5) gives none.
    std::shared_ptr<const uint8_t[]> part(mBytes, mBytes.get() + offset);
    return C2ConstLinearBlock({std::move(part), std::min(size, mCapacity - offset), mMapStatus});
}

std::shared_ptr<C2Buffer> C2Buffer::CreateLinearBuffer(const C2ConstLinearBlock& block)
{
    auto buffer = std::make_shared<C2Buffer>();
    buffer->mData.blocks.push_back(block);
    return buffer;
}

namespace platform {

const std::shared_ptr<HeapBlockPool>& HeapBlockPool::shared()
{
    static const auto pool = std::make_shared<HeapBlockPool>();
    return pool;
}

c2_status_t HeapBlockPool::fetchLinearBlock(size_t capacity, C2MemoryUsage,
                                            std::shared_ptr<C2LinearBlock>* block)
{
    // A mapping fault still returns C2_OK from here; it shows only in the views, as null data and
    // C2_CORRUPTED.
    const Fault fault = capacity >= mFaultFromCapacity ? mFault.load() : Fault::none;
    if (fault == Fault::fetch_fails) return C2_NO_MEMORY;
    try {
        *block = std::make_shared<C2LinearBlock>(
            capacity, fault == Fault::mapping_fails ? C2_CORRUPTED : C2_OK);
    } catch (const std::bad_alloc&) {
        return C2_NO_MEMORY;
    }
    return C2_OK;
}

void HeapBlockPool::provoke(Fault fault, size_t fromCapacity)
{
    mFaultFromCapacity = fromCapacity;
    mFault = fault;
}

}  // namespace platform
