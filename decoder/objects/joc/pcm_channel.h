// One channel of a PCM descriptor that holds floats.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zepdec/dsp/types.h"

namespace omc {

class PcmChannel {
public:
    PcmChannel(const tqs_buffer& buffer, uint32_t channel, size_t first = 0)
        : first_(static_cast<float*>(buffer.data[channel]) + first * buffer.stride),
          stride_(buffer.stride)
    {
    }

    float& operator[](size_t index) const { return first_[index * stride_]; }

    // Calls body(sample, index) for the indices from `begin` up to `end`. Planar samples get a loop
    // of their own, which the compiler turns into vector code.
    template <class Body>
    void for_each(size_t begin, size_t end, Body body) const
    {
        if (stride_ == 1) {
            for (size_t i = begin; i < end; ++i) body(first_[i], i);
        } else {
            for (size_t i = begin; i < end; ++i) body((*this)[i], i);
        }
    }

    void silence(size_t count) const
    {
        for_each(0, count, [](float& sample, size_t) { sample = 0; });
    }

private:
    float* first_;
    size_t stride_;
};

}  // namespace omc
