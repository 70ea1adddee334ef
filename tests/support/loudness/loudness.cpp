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

namespace {

// Frames `from` to `from + count` of every channel.
void add(ebur128_state* state, const Channels& channels, size_t from, size_t count)
{
    const size_t width = channels.size();
    std::vector<float> interleaved(count * width);
    for (size_t c = 0; c < width; ++c) {
        for (size_t i = 0; i < count; ++i) interleaved[i * width + c] = channels[c][from + i];
    }
    // With no frames the library is not called, which lets measured() make a meter that has heard
    // nothing yet.
    if (count > 0 && ebur128_add_frames_float(state, interleaved.data(), count) != EBUR128_SUCCESS)
        throw std::runtime_error("ebur128");
}

using State = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

// A meter that has heard all of `channels`.
State measured(const Channels& channels, double rate, int mode)
{
    // The place in the list is the channel's index. The fourth is marked unused and so adds
    // nothing to the loudness.
    constexpr int kChannelOrder[] = {EBUR128_LEFT,   EBUR128_RIGHT,         EBUR128_CENTER,
                                     EBUR128_UNUSED, EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND};
    const size_t count = channels.size();
    if (count == 0 || count > std::size(kChannelOrder)) throw std::invalid_argument("channels");
    // ebur128_destroy() wants the address of the pointer, so the deleter passes that of its own
    // copy.
    State state(ebur128_init(static_cast<unsigned>(count), static_cast<unsigned long>(rate), mode),
                [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!state) throw std::runtime_error("ebur128_init");
    for (size_t c = 0; c < count; ++c)
        ebur128_set_channel(state.get(), static_cast<unsigned>(c), kChannelOrder[c]);
    // The first channel sets the length, so no other may be shorter.
    add(state.get(), channels, 0, channels.front().size());
    return state;
}

// One figure of the whole of `channels`, read by `read` from a state measured in `mode`.
double whole_figure(const Channels& channels, double rate, int mode,
                    int (*read)(ebur128_state*, double*))
{
    const State state = measured(channels, rate, mode);
    double value = NAN;
    if (read(state.get(), &value) != EBUR128_SUCCESS) throw std::runtime_error("ebur128");
    return value;
}

}  // namespace

double integrated_loudness(const Channels& channels, double rate)
{
    return whole_figure(channels, rate, EBUR128_MODE_I, ebur128_loudness_global);
}

double loudness_range(const Channels& channels, double rate)
{
    return whole_figure(channels, rate, EBUR128_MODE_LRA, ebur128_loudness_range);
}

std::vector<double> short_term_loudness(const Channels& channels, double rate)
{
    const auto hop = static_cast<size_t>(rate / 10);
    const size_t length = channels.front().size();
    // Empty signals give the meter its channel count without any audio; the loop then supplies
    // that hop by hop.
    State state = measured(Channels(channels.size(), Signal(0)), rate, EBUR128_MODE_S);
    std::vector<double> found;
    // A rest shorter than a hop is dropped: 10000 samples at 48 kHz make two hops of 4800 and so
    // two values. The first 29 values come before a full 3 s has been heard.
    for (size_t from = 0; from + hop <= length; from += hop) {
        add(state.get(), channels, from, hop);
        double lufs = NAN;
        if (ebur128_loudness_shortterm(state.get(), &lufs) != EBUR128_SUCCESS)
            throw std::runtime_error("ebur128");
        found.push_back(lufs);
    }
    return found;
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
    // NaN fails any comparison with a limit, so a test has to ask loudness_meter_available()
    // first.
    return NAN;
}

double loudness_range(const Channels&, double)
{
    return NAN;
}

std::vector<double> short_term_loudness(const Channels&, double)
{
    return {};
}

}  // namespace test

#endif
