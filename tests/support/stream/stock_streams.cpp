#include "tests/support/stream/stock_streams.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <string>

#include "tests/support/stream/demo_scene.h"
#include "tests/support/stream/stream_writer.h"

namespace test {
namespace {

constexpr double kSampleRate = 48000;

// A plucked note with a few partials, from a pentatonic scale.
void add_note(std::span<float> samples, Random& random)
{
    constexpr int kPartials = 5;
    const int semitone =
        std::array{0, 2, 4, 7, 9}[random.between(0, 4)] + 12 * random.between(0, 3);
    const double hertz = 110 * std::exp2(semitone / 12.0);
    for (int partial = 1; partial <= kPartials; ++partial) {
        const double decay = std::exp(-6.0 / static_cast<double>(samples.size()));
        const auto turn = std::polar(decay, 2 * std::numbers::pi * hertz * partial / kSampleRate);
        std::complex<double> phasor = 0.2 / partial;
        for (float& sample : samples) sample += static_cast<float>((phasor *= turn).imag());
    }
}

// Two sets of exponents a frame, as in typical broadcast streams.
StreamConfig stock_config(Syntax syntax, int acmod, bool lfe, int kbps)
{
    using enum ExponentStrategy;
    return {.syntax = syntax,
            .acmod = acmod,
            .lfe = lfe,
            .kbps = kbps,
            .tools = {.exponents = {d25, reuse, reuse, d25, reuse, reuse}}};
}

Bytes write_substreams(const std::vector<StreamConfig>& configs, size_t length)
{
    std::vector<StreamWriter> writers(configs.begin(), configs.end());
    std::vector<Channels> sources;
    int voices = 0;
    for (const StreamConfig& config : configs) {
        sources.push_back(programme_channels(config.channels(), length, voices));
        voices += config.channels();
    }
    Bytes stream;
    for (size_t position = 0; position < length; position += configs[0].frame_length()) {
        for (size_t i = 0; i < writers.size(); ++i) {
            const Bytes frame = writers[i].write(sources[i], position).bytes;
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
    }
    return stream;
}

Bytes ac3_5_1(size_t length)
{
    return write_substreams({stock_config(Syntax::ac3, 7, true, 448)}, length);
}

Bytes eac3_2_0(size_t length)
{
    return write_substreams({stock_config(Syntax::eac3, 2, false, 192)}, length);
}

Bytes eac3_5_1(size_t length)
{
    return write_substreams({stock_config(Syntax::eac3, 7, true, 640)}, length);
}

// A 5.1 core, and a dependent substream that replaces its surrounds and adds the rear pair.
Bytes eac3_7_1(size_t length)
{
    constexpr int kSideAndRearSurrounds = 0x1A00;
    StreamConfig surrounds = stock_config(Syntax::eac3, 6, false, 384);
    surrounds.type = StreamType::dependent;
    surrounds.chanmap = kSideAndRearSurrounds;
    return write_substreams({stock_config(Syntax::eac3, 7, true, 640), surrounds}, length);
}

Bytes objects(size_t length)
{
    return joined(write_object_stream(demo_scene(length)));
}

struct Kind {
    std::string_view name;
    Bytes (*write)(size_t length);
};

constexpr Kind kKinds[] = {
    {"ac3-5.1", ac3_5_1},   {"eac3-2.0", eac3_2_0}, {"eac3-5.1", eac3_5_1},
    {"eac3-7.1", eac3_7_1}, {"objects", objects},
};

}  // namespace

Signal programme(size_t length, int voice)
{
    Random random(1000 + voice);
    const size_t note_length = 12000 + 1100 * voice;
    Signal signal((length / note_length + 1) * note_length);
    for (size_t start = 0; start < signal.size(); start += note_length) {
        add_note(std::span(signal).subspan(start, note_length), random);
    }
    signal.resize(length);
    double rumble = 0;
    for (float& sample : signal) {
        const double hiss = random.uniform(-0.01, 0.01);
        rumble = 0.9 * rumble + hiss;
        sample += static_cast<float>(rumble + hiss);
    }
    return signal;
}

Channels programme_channels(int count, size_t length, int first_voice)
{
    Channels channels;
    for (int i = 0; i < count; ++i) channels.push_back(programme(length, first_voice + i));
    return channels;
}

std::vector<std::string_view> stock_stream_kinds()
{
    std::vector<std::string_view> names;
    for (const Kind& kind : kKinds) names.push_back(kind.name);
    return names;
}

Bytes stock_stream(std::string_view kind, double seconds)
{
    const auto* found = std::ranges::find(kKinds, kind, &Kind::name);
    if (found == std::end(kKinds)) throw std::invalid_argument("unknown kind " + std::string(kind));
    return found->write(static_cast<size_t>(std::lround(seconds * kSampleRate)));
}

}  // namespace test
