#include "tests/support/loudness/loudness.h"

#include <cmath>

#ifndef ZEPDEC_NO_LOUDNESS_METER

#include <ebur128.h>

#include <iterator>
#include <memory>
#include <stdexcept>

namespace test {

bool loudness_meter_available()
{
    return true;
}

double integrated_loudness(const Channels& channels, double rate)
{
    constexpr int kChannelOrder[] = {EBUR128_LEFT,   EBUR128_RIGHT,         EBUR128_CENTER,
                                     EBUR128_UNUSED, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND};
    const size_t count = channels.size();
    if (count == 0 || count > std::size(kChannelOrder)) throw std::invalid_argument("channels");
    const std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
        ebur128_init(static_cast<unsigned>(count), static_cast<unsigned long>(rate),
                     EBUR128_MODE_I),
        [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!state) throw std::runtime_error("ebur128_init");
    for (size_t c = 0; c < count; ++c)
        ebur128_set_channel(state.get(), static_cast<unsigned>(c), kChannelOrder[c]);

    const size_t length = channels.front().size();
    std::vector<float> interleaved(length * count);
    for (size_t c = 0; c < count; ++c) {
        for (size_t i = 0; i < length; ++i) interleaved[i * count + c] = channels[c][i];
    }
    double lufs = NAN;
    if (ebur128_add_frames_float(state.get(), interleaved.data(), length) != EBUR128_SUCCESS ||
        ebur128_loudness_global(state.get(), &lufs) != EBUR128_SUCCESS)
        throw std::runtime_error("ebur128");
    return lufs;
}

}  // namespace test

#else

namespace test {

bool loudness_meter_available()
{
    return false;
}

double integrated_loudness(const Channels&, double)
{
    return NAN;
}

}  // namespace test

#endif
