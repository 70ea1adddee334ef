#include "dsp/loudness/loudness_meter.h"

#include <cmath>
#include <numbers>

#include "dsp/simd.h"

namespace tqs::loudness {
namespace {

// The two stages of the K-weighting, as analogue prototypes that the bilinear transform takes to
// any rate; at 48 kHz they give the coefficients of the standard.
constexpr double kShelfFrequency = 1681.974450955533;  // Hz
constexpr double kShelfGain = 3.999843853973347;       // dB
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfBandShare = 0.4996667741545416;    // of the shelf's gain, at its corner
constexpr double kHighPassFrequency = 38.13547087602444;  // Hz
constexpr double kHighPassQ = 0.5003270373238773;
// The loudness of a 0 dB sine at 1 kHz in one channel is -3.01 LUFS.
constexpr double kLoudnessOffset = -0.691;
// The filters run on the samples as they are; their power is brought to full scale 1 once a hop.
constexpr double kFullScalePower = 32768.0 * 32768.0;

// The normalised form b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2.
struct Biquad {
    double b0, b1, b2, a1, a2;
};

Biquad shelf_at(int sample_rate)
{
    const double shelf = std::tan(std::numbers::pi * kShelfFrequency / sample_rate);
    const double high = std::pow(10, kShelfGain / 20);
    const double band = std::pow(high, kShelfBandShare);
    const double norm = 1 + shelf / kShelfQ + shelf * shelf;
    return {(high + band * shelf / kShelfQ + shelf * shelf) / norm,
            2 * (shelf * shelf - high) / norm,
            (high - band * shelf / kShelfQ + shelf * shelf) / norm, 2 * (shelf * shelf - 1) / norm,
            (1 - shelf / kShelfQ + shelf * shelf) / norm};
}

// Its zeros are (1 - z^-1)^2.
Biquad high_pass_at(int sample_rate)
{
    const double pass = std::tan(std::numbers::pi * kHighPassFrequency / sample_rate);
    const double norm = 1 + pass / kHighPassQ + pass * pass;
    return {1, -2, 1, 2 * (pass * pass - 1) / norm, (1 - pass / kHighPassQ + pass * pass) / norm};
}

// A polynomial in z^-1, constant term first.
template <size_t kTerms>
using Polynomial = std::array<double, kTerms>;

template <size_t kLeft, size_t kRight>
Polynomial<kLeft + kRight - 1> times(const Polynomial<kLeft>& left, const Polynomial<kRight>& right)
{
    Polynomial<kLeft + kRight - 1> product{};
    for (size_t i = 0; i < kLeft; ++i) {
        for (size_t j = 0; j < kRight; ++j) product[i + j] += left[i] * right[j];
    }
    return product;
}

// A stage's denominator 1 + a1 z^-1 + a2 z^-2 with z turned to -z. Above and below the stage's
// poles, it leaves below only even powers: 1 + (2 a2 - a1^2) z^-2 + a2^2 z^-4.
Polynomial<3> mirrored(const Biquad& stage)
{
    return {1, -stage.a1, stage.a2};
}

}  // namespace

// So an output of a stage's poles depends on the outputs two and four frames before it, not on
// the one just before: two frames are worked out at once, and the two after them wait on them for
// one multiply-add. The high-pass's zeros make the input's second difference, exact in integers;
// the shelf's zeros and both mirrored factors make one feed-forward filter after it.
void Meter::start(int sample_rate)
{
    *this = {};
    sample_rate_ = sample_rate;
    frames_per_hop_ = std::max(1, (sample_rate + kHopsPerSecond / 2) / kHopsPerSecond);

    const Biquad shelf = shelf_at(sample_rate);
    const Biquad high_pass = high_pass_at(sample_rate);
    feed_ = times(times(Polynomial<3>{shelf.b0, shelf.b1, shelf.b2}, mirrored(shelf)),
                  mirrored(high_pass));
    const auto poles = [](const Biquad& stage) {
        return Poles{stage.a1 * stage.a1 - 2 * stage.a2, -stage.a2 * stage.a2};
    };
    shelf_ = poles(shelf);
    high_pass_ = poles(high_pass);
}

namespace {

using Frames = simd::f64x4;  // two frames of both channels
using Frame = simd::f64x2;

template <class V>
ZEP_INLINE V every(double value)
{
    return V{} + value;
}

// The feed-forward filter over a frame's second difference and those of the frames it reaches back
// to, newest first.
template <class V, size_t kTaps>
ZEP_INLINE V fed(const std::array<double, kTaps>& feed, const std::array<V, kTaps>& differences)
{
    V sum = feed[0] * differences[0];
    for (size_t tap = 1; tap < kTaps; ++tap)
        sum = simd::fma(every<V>(feed[tap]), differences[tap], sum);
    return sum;
}

// Of the two frames that follow the two that `input` points to; exact in integers. Each conversion
// is one instruction: GCC vectorises the plain form through 16-bit multiplies and shuffles.
ZEP_INLINE Frames second_difference(const int16_t* input)
{
    const auto samples_at = [&](int frame) {
        return simd::load_words(input + frame * Meter::kChannels);
    };
    const simd::i32x4 before = samples_at(1);
    return simd::widen(samples_at(2) + samples_at(0) - (before + before));
}

// The last frame of `earlier` and the first of `later`.
ZEP_INLINE Frames straddling(Frames earlier, Frames later)
{
    return __builtin_shufflevector(earlier, later, 2, 3, 4, 5);
}

template <class V, class Poles>
ZEP_INLINE V through(const Poles& poles, V in, V two_back, V four_back)
{
    return simd::fma(every<V>(poles.two_back), two_back,
                     simd::fma(every<V>(poles.four_back), four_back, in));
}

}  // namespace

void Meter::filter(const int16_t* pcm, int frames)
{
    for (int done = 0; done < frames; done += kBlockFrames)
        filter_block(pcm + done * kChannels, std::min(kBlockFrames, frames - done));
    hop_frames_ += frames;
}

void Meter::filter_block(const int16_t* pcm, int frames)
{
    if (frames >= 2) filter_pairs(pcm, frames / 2);
    if (frames % 2 != 0) filter_frame(pcm + (frames - 1) * kChannels);
}

// The second differences stay in registers: each pair is worked out once from the input, and the
// pairs that start at an odd frame are put together from the two around them. The poles run two
// pairs behind the feed-forward filter, whose seven multiply-adds in a row would otherwise hold
// them up: so more pairs are in flight at once. Together, some 15 % less time for the meter.
void Meter::filter_pairs(const int16_t* pcm, int pairs)
{
    // The first pair's second difference reaches back into what came before.
    std::array<int16_t, (kDifferenceReach + 2) * kChannels> first;
    std::copy(input_.begin(), input_.end(), first.begin());
    std::copy(pcm, pcm + 2 * kChannels, first.begin() + input_.size());
    const auto pair_difference = [&](int pair) {
        return second_difference(pair == 0 ? first.data()
                                           : pcm + (2 * pair - kDifferenceReach) * kChannels);
    };

    // Those of the pair before this one and of the pairs that start a frame earlier each, newest
    // first, as the feed-forward filter reaches back to them.
    std::array<Frames, kFeedTaps> differences{};
    for (int tap = 0; tap + 2 < kFeedTaps; ++tap) {
        differences[tap] =
            simd::load<Frames>(difference_.data() + (kFeedReach - 2 - tap) * kChannels);
    }
    const auto feed_forward = [&](Frames newest) __attribute__((always_inline))
    {
        // The window moves on by two frames; the frame before the pair and its first frame join
        // in the pair between them.
        for (int tap = kFeedTaps - 1; tap >= 2; --tap) differences[tap] = differences[tap - 2];
        differences[1] = straddling(differences[2], newest);
        differences[0] = newest;
        return fed(feed_, differences);
    };

    // Frames -4 and -3 of the past, and -2 and -1.
    Frames shelved4 = simd::load<Frames>(shelved_.data());
    Frames shelved2 = simd::load<Frames>(shelved_.data() + 2 * kChannels);
    Frames weighted4 = simd::load<Frames>(weighted_.data());
    Frames weighted2 = simd::load<Frames>(weighted_.data() + 2 * kChannels);
    Frames power{};
    const auto through_poles = [&](Frames fed_in) __attribute__((always_inline))
    {
        const Frames shelved = through(shelf_, fed_in, shelved2, shelved4);
        const Frames weighted = through(high_pass_, shelved, weighted2, weighted4);
        power = simd::fma(weighted, weighted, power);
        shelved4 = shelved2, shelved2 = shelved;
        weighted4 = weighted2, weighted2 = weighted;
    };

    constexpr int kAhead = 2;
    std::array<Frames, kAhead> ahead{};  // fed, oldest first
    const int started = std::min(pairs, kAhead);
    for (int pair = 0; pair < started; ++pair) ahead[pair] = feed_forward(pair_difference(pair));
    for (int pair = kAhead; pair < pairs; ++pair) {
        const Frames next = feed_forward(pair_difference(pair));
        through_poles(ahead[0]);
        ahead = {ahead[1], next};
    }
    for (int pair = 0; pair < started; ++pair) through_poles(ahead[pair]);

    for (int tap = 0; tap < kFeedReach; tap += 2) {
        simd::store(difference_.data() + (kFeedReach - 2 - tap) * kChannels, differences[tap]);
    }
    simd::store(shelved_.data(), shelved4);
    simd::store(shelved_.data() + 2 * kChannels, shelved2);
    simd::store(weighted_.data(), weighted4);
    simd::store(weighted_.data() + 2 * kChannels, weighted2);
    hop_power_ += (power[0] + power[1]) + (power[2] + power[3]);
    const int16_t* const last = pcm + (2 * pairs - kDifferenceReach) * kChannels;
    std::copy(last, last + input_.size(), input_.begin());
}

// An odd frame, alone; the past moves on by one frame.
void Meter::filter_frame(const int16_t* pcm)
{
    std::array<double, (kFeedReach + 1) * kChannels> difference;
    std::copy(difference_.begin(), difference_.end(), difference.begin());
    for (int channel = 0; channel < kChannels; ++channel) {
        const int32_t before = input_[kChannels + channel];
        difference[kFeedReach * kChannels + channel] =
            static_cast<double>(pcm[channel] + input_[channel] - (before + before));
    }
    std::array<Frame, kFeedTaps> differences;
    for (int tap = 0; tap < kFeedTaps; ++tap)
        differences[tap] = simd::load<Frame>(difference.data() + (kFeedReach - tap) * kChannels);

    const auto step = [&](Past<kPoleReach>& past, const Poles& poles, Frame in) {
        const Frame out = through(poles, in, simd::load<Frame>(past.data() + 2 * kChannels),
                                  simd::load<Frame>(past.data()));
        std::copy(past.begin() + kChannels, past.end(), past.begin());
        simd::store(past.data() + past.size() - kChannels, out);
        return out;
    };
    const Frame shelved = step(shelved_, shelf_, fed(feed_, differences));
    const Frame weighted = step(weighted_, high_pass_, shelved);
    hop_power_ += weighted[0] * weighted[0] + weighted[1] * weighted[1];
    std::copy(difference.begin() + kChannels, difference.end(), difference_.begin());
    std::copy(input_.begin() + kChannels, input_.end(), input_.begin());
    std::copy(pcm, pcm + kChannels, input_.end() - kChannels);
}

void Meter::close_hop()
{
    hops_.add(hop_power_ / kFullScalePower);
    hop_power_ = 0;
    hop_frames_ = 0;
}

Windows Meter::windows() const
{
    return {loudness(kMomentaryHops), loudness(hops_.heard()), loudness(1)};
}

HopSoFar Meter::hop_so_far() const
{
    const double power = hop_frames_ > 0 ? hop_power_ / kFullScalePower / hop_frames_ : 0;
    return {lufs(power), static_cast<double>(hop_frames_) / frames_per_hop_};
}

// Of the last `hops` hops.
double Meter::loudness(int hops) const
{
    return lufs(hops_.mean(hops) / frames_per_hop_);
}

// Of a power per frame, full scale 1.
double Meter::lufs(double power)
{
    return power > 0 ? kLoudnessOffset + 10 * std::log10(power) : kSilence;
}

}  // namespace tqs::loudness
