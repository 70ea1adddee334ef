// Linear blocks of memory, the views through which they are accessed, and their pools.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "codec2/status.h"

template <class Byte>
class C2View {
public:
    C2View() = default;
    C2View(std::shared_ptr<Byte[]> bytes, size_t capacity, c2_status_t error)
        : mBytes(std::move(bytes)), mCapacity(capacity), mError(error)
    {
    }

    // Null when the mapping failed.
    Byte* data() const { return mError == C2_OK ? mBytes.get() : nullptr; }
    size_t capacity() const { return mCapacity; }
    c2_status_t error() const { return mError; }

private:
    std::shared_ptr<Byte[]> mBytes;
    size_t mCapacity = 0;
    c2_status_t mError = C2_OK;
};

using C2ReadView = C2View<const uint8_t>;
using C2WriteView = C2View<uint8_t>;

// A result that a device might have to wait for; here it is always ready.
template <class T>
struct C2Acquirable {
    T result;
    T get() const { return result; }
};

class C2ConstLinearBlock {
public:
    explicit C2ConstLinearBlock(C2ReadView view) : mView(std::move(view)) {}

    size_t size() const { return mView.capacity(); }
    C2Acquirable<C2ReadView> map() const { return {mView}; }

private:
    C2ReadView mView;
};

class C2LinearBlock {
public:
    // `mapStatus` is what every view of the block reports.
    explicit C2LinearBlock(size_t capacity, c2_status_t mapStatus = C2_OK);

    C2Acquirable<C2WriteView> map() const { return {{mBytes, mCapacity, mMapStatus}}; }
    // A read-only part of the same memory, cut to the block's end.
    C2ConstLinearBlock share(size_t offset, size_t size) const;

private:
    std::shared_ptr<uint8_t[]> mBytes;
    size_t mCapacity;
    c2_status_t mMapStatus;
};

struct C2BufferData {
    std::vector<C2ConstLinearBlock> blocks;
    const std::vector<C2ConstLinearBlock>& linearBlocks() const { return blocks; }
};

class C2Buffer {
public:
    static std::shared_ptr<C2Buffer> CreateLinearBuffer(const C2ConstLinearBlock& block);

    const C2BufferData& data() const { return mData; }

private:
    C2BufferData mData;
};

struct C2MemoryUsage {
    enum Access : uint32_t { CPU_READ = 1, CPU_WRITE = 2 };
    uint32_t consumer;
    uint32_t producer;
};

class C2BlockPool {
public:
    virtual ~C2BlockPool() = default;
    virtual c2_status_t fetchLinearBlock(size_t capacity, C2MemoryUsage usage,
                                         std::shared_ptr<C2LinearBlock>* block) = 0;
};

namespace platform {

// Blocks from the heap. Thread-safe.
class HeapBlockPool : public C2BlockPool {
public:
    enum class Fault { none, fetch_fails, mapping_fails };

    // The pool that every component fetches its output from.
    static const std::shared_ptr<HeapBlockPool>& shared();

    c2_status_t fetchLinearBlock(size_t capacity, C2MemoryUsage usage,
                                 std::shared_ptr<C2LinearBlock>* block) override;

    // For tests: until further notice, blocks of `fromCapacity` bytes or more meet this fault.
    void provoke(Fault fault, size_t fromCapacity = 0);

private:
    std::atomic<Fault> mFault = Fault::none;
    std::atomic<size_t> mFaultFromCapacity = 0;
};

}  // namespace platform
