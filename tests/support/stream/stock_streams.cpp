/*
 * Synthesises repeatable music and encodes it as one of several named kinds of stream. A kind is
 * looked up in a table whose functions hand each finished frame to the caller. Most of them go
 * through write_substreams, which draws one frame of audio per channel at a time, so a long stream
 * is never held whole. The audio comes from seeded generators, so equal arguments give equal
 * samples.
 */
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

// A pitch of a pentatonic scale over four octaves.
int draw_semitone(Random& random)
{
    return std::array{0, 2, 4, 7, 9}[random.between(0, 4)] + 12 * random.between(0, 3);
}

// A plucked note with a few partials.
void add_note(std::span<float> samples, int semitone)
{
    constexpr int kPartials = 5;
    // Semitone 0 is 110 Hz and the highest drawn, 45, is about 1480 Hz, whose fifth partial of
    // 7400 Hz is still far below half the sample rate.
    const double hertz = 110 * std::exp2(semitone / 12.0);
    for (int partial = 1; partial <= kPartials; ++partial) {
        // The factor per sample depends on the length, so that every note fades to exp(-6), about
        // 0.25 %, at its end and the next one starts without a click.
        const double decay = std::exp(-6.0 / static_cast<double>(samples.size()));
        const auto turn = std::polar(decay, 2 * std::numbers::pi * hertz * partial / kSampleRate);
        std::complex<double> phasor = 0.2 / partial;
        // One complex product per sample both turns and damps the phasor. It starts out real, so
        // the imaginary part rises from near 0.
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

void write_substreams(const std::vector<StreamConfig>& configs, size_t length,
                      const FrameTaker& take)
{
    // The writers live through the whole stream, one for each substream.
    std::vector<StreamWriter> writers(configs.begin(), configs.end());
    std::vector<std::vector<Programme>> sources(configs.size());
    // Voices are numbered across all substreams, so no two channels play the same part.
    int voices = 0;
    for (size_t i = 0; i < configs.size(); ++i) {
        for (int channel = 0; channel < configs[i].channels(); ++channel) {
            sources[i].emplace_back(length, voices++);
        }
    }
    // The first substream's frame length serves for all, so they have to share it.
    const size_t frame_length = configs[0].frame_length();
    for (size_t position = 0; position < length; position += frame_length) {
        // Each stretch of time yields one frame of every substream, in the order of `configs`; a
        // dependent substream therefore has to come after its core.
        for (size_t i = 0; i < writers.size(); ++i) {
            Channels part;
            for (Programme& channel : sources[i]) part.push_back(channel.next(frame_length));
            // The part holds just this frame's samples, hence position 0. At the end of the stream
            // it may be shorter than a frame.
            take(writers[i].write(part, 0).bytes);
        }
    }
}

void ac3_5_1(size_t length, const FrameTaker& take)
{
    write_substreams({stock_config(Syntax::ac3, 7, true, 448)}, length, take);
}

void eac3_2_0(size_t length, const FrameTaker& take)
{
    write_substreams({stock_config(Syntax::eac3, 2, false, 192)}, length, take);
}

void eac3_5_1(size_t length, const FrameTaker& take)
{
    write_substreams({stock_config(Syntax::eac3, 7, true, 640)}, length, take);
}

// A 5.1 core, and a dependent substream that replaces its surrounds and adds the rear pair.
void eac3_7_1(size_t length, const FrameTaker& take)
{
    constexpr int kSideAndRearSurrounds = 0x1A00;
    StreamConfig surrounds = stock_config(Syntax::eac3, 6, false, 384);
    surrounds.type = StreamType::dependent;
    surrounds.chanmap = kSideAndRearSurrounds;
    write_substreams({stock_config(Syntax::eac3, 7, true, 640), surrounds}, length, take);
}

void objects(size_t length, const FrameTaker& take)
{
    write_demo_stream(length, [&](const Frame& frame) { take(frame.bytes); });
}

// Plain function pointers let the table be constexpr. A new row shows up in both the list of names
// and the lookup.
struct Kind {
    std::string_view name;
    void (*write)(size_t length, const FrameTaker& take);
};

constexpr Kind kKinds[] = {
    {"ac3-5.1", ac3_5_1},   {"eac3-2.0", eac3_2_0}, {"eac3-5.1", eac3_5_1},
    {"eac3-7.1", eac3_7_1}, {"objects", objects},
};

}  // namespace

// Notes and hiss use two copies of one generator, the second moved on past all the notes. A
// different length can therefore change the hiss but not the notes. Voice 0 has notes of 12000
// samples, a quarter of a second, and each further voice 1100 more, which keeps the voices from
// striking together.
Programme::Programme(size_t length, int voice)
    : notes_(1000 + voice), hiss_(notes_), length_(length), note_length_(12000 + 1100 * voice)
{
    // The hiss draws from where the notes of the whole length leave the generator.
    for (size_t note = 0; note <= length / note_length_; ++note) draw_semitone(hiss_);
}

Signal Programme::next(size_t count)
{
    // Never runs past the length: the last part may be short, and after it the parts are empty.
    Signal part(std::min(count, length_ - position_));
    for (float& sample : part) {
        const size_t in_note = position_++ % note_length_;
        if (in_note == 0) {
            // A note is rendered whole at its first sample and kept, so it carries on across
            // calls. That makes the result independent of how the length is split up.
            note_.assign(note_length_, 0);
            add_note(note_, draw_semitone(notes_));
        }
        const double hiss = hiss_.uniform(-0.01, 0.01);
        // A one-pole low-pass that lifts the low end of the hiss. With a hiss of at most 0.01 it
        // stays within 0.1.
        rumble_ = 0.9 * rumble_ + hiss;
        sample = note_[in_note];
        sample += static_cast<float>(rumble_ + hiss);
    }
    return part;
}

Signal programme(size_t length, int voice)
{
    return Programme(length, voice).next(length);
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

void write_stock_stream(std::string_view kind, double seconds, const FrameTaker& take)
{
    const auto* found = std::ranges::find(kKinds, kind, &Kind::name);
    // Names must match exactly.
    if (found == std::end(kKinds)) throw std::invalid_argument("unknown kind " + std::string(kind));
    // Rounded to the nearest sample: 0.5 seconds are 24000.
    found->write(static_cast<size_t>(std::lround(seconds * kSampleRate)), take);
}

Bytes stock_stream(std::string_view kind, double seconds)
{
    Bytes stream;
    write_stock_stream(kind, seconds, [&](const Bytes& frame) {
        stream.insert(stream.end(), frame.begin(), frame.end());
    });
    return stream;
}

}  // namespace test
