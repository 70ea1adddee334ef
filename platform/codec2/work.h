// A work carries one input to a component and its output back.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "codec2/buffer.h"
#include "codec2/param.h"

// A 64-bit counter that wraps.
class c2_cntr64_t {
public:
    // Implicit, so that plain integers, and the signed result of the subtraction below, convert to
    // a counter.
    constexpr c2_cntr64_t(int64_t value = 0) : mValue(static_cast<uint64_t>(value)) {}

    constexpr int64_t peekll() const { return static_cast<int64_t>(mValue); }
    constexpr c2_cntr64_t operator-(c2_cntr64_t other) const
    {
        // Subtracting unsigned values wraps instead of overflowing, and the cast restores the
        // sign: 5 - 8 gives 2^64 - 3, which reads back as -3.
        return static_cast<int64_t>(mValue - other.mValue);
    }

private:
    uint64_t mValue;
};

struct C2WorkOrdinalStruct {
    c2_cntr64_t timestamp;  // microseconds
    c2_cntr64_t frameIndex;
};

struct C2FrameData {
    enum flags_t : uint32_t { FLAG_END_OF_STREAM = 1 };

    // Value-initialized to 0, which means that no flag is set.
    flags_t flags{};
    C2WorkOrdinalStruct ordinal;
    std::vector<std::shared_ptr<C2Buffer>> buffers;
    // Owned through unique_ptr, which makes frame data, and with it worklets and works, movable
    // but not copyable.
    std::vector<std::unique_ptr<C2Param>> configUpdate;
};

struct C2Worklet {
    C2FrameData output;
};

struct C2Work {
    C2FrameData input;
    std::list<std::unique_ptr<C2Worklet>> worklets;
    uint32_t workletsProcessed = 0;
    c2_status_t result = C2_OK;
};

using C2WorkList = std::list<std::unique_ptr<C2Work>>;
