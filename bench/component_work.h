// A work of the component's benchmarks: the bytes of its input in a buffer of their own.
#pragma once

#include <codec2/work.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

namespace bench {

inline std::unique_ptr<C2Work> work_for(std::span<const uint8_t> bytes)
{
    const C2LinearBlock block(bytes.size());
    std::copy(bytes.begin(), bytes.end(), block.map().get().data());
    auto work = std::make_unique<C2Work>();
    work->input.buffers.push_back(C2Buffer::CreateLinearBuffer(block.share(0, bytes.size())));
    work->worklets.push_back(std::make_unique<C2Worklet>());
    return work;
}

}  // namespace bench
