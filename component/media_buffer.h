// The two sides of a work in progress: the input that is left and the output written so far.
#pragma once

#include <codec2/buffer.h>

#include <cstddef>
#include <memory>

#include "component/log_tag.h"

namespace android {

// A range inside mapped memory.
template <class Byte>
class KorvaMediaBuffer {
public:
    KorvaMediaBuffer(Byte* data, size_t size, size_t rangeLength)
        : mData(data), mSize(size), mRangeLength(rangeLength)
    {
    }

    Byte* begin() const { return mData + mRangeOffset; }
    Byte* end() const { return begin() + mRangeLength; }
    size_t size() const { return mSize; }
    size_t range_offset() const { return mRangeOffset; }
    size_t range_length() const { return mRangeLength; }
    size_t room() const { return mSize - mRangeOffset - mRangeLength; }

    void set_range(size_t offset, size_t length)
    {
        if (offset + length > mSize)
            ZEP_LOGE("out of range offset = %zu, length = %zu, mSize = %zu", offset, length, mSize);
        mRangeOffset = offset;
        mRangeLength = length;
    }

private:
    Byte* mData;
    size_t mSize;
    size_t mRangeOffset = 0;
    size_t mRangeLength;
};

// A work has one output buffer however much its input decodes to, so a block that runs full is
// exchanged for a larger one.
class OutputBlock {
public:
    explicit OutputBlock(C2BlockPool& pool) : mPool(pool) {}

    // Makes room for the largest time slice. A failure leaves what was written as it is.
    c2_status_t reserveTimeSlice();

    KorvaMediaBuffer<uint8_t>& pcm() { return mPcm; }
    const std::shared_ptr<C2LinearBlock>& block() const { return mBlock; }

private:
    C2BlockPool& mPool;
    std::shared_ptr<C2LinearBlock> mBlock;
    C2WriteView mView;
    KorvaMediaBuffer<uint8_t> mPcm{nullptr, 0, 0};
};

}  // namespace android
