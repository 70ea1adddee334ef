// Frames and feature vectors, against formulas in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>

#include "postproc/leveling/content/analyzer.h"
#include "tests/support/signals.h"

namespace {

using namespace nuv;
using Slot = std::array<tqs_cplx, kHybridSlotStride>;
using Values = std::vector<double>;

// Feeds hand-made frames straight into the feature extraction and compares the resulting frame and
// vectors with independent calculations. Extraction owns an analyzer and pushes one frame at a
// time through it, slot by slot. Reference keeps the magnitudes of the same frames in double
// precision and recomputes each feature from its definition, so both must receive the same frames
// in the same order. The expect_ functions then tie places in the main vector to these
// definitions, while the binaural tests name the expected histogram bins directly.
constexpr double kPi = std::numbers::pi;

// An analyzer without models, which leaves the vectors unscaled.
struct Extraction {
    explicit Extraction(uint32_t family = 0, uint32_t downmix_mode = 1)
    {
        analyzer.init({.rate_index = family + 1, .downmix_mode = downmix_mode}, &memory);
        analyzer.enable(true, true);
        analyzer.context.models = {};
    }

    // One frame of the same slot.
    void feed(const std::vector<Slot>& channels)
    {
        // The view only points into the caller's slots, which have to stay alive until the loop is
        // done.
        MiSlotView view{static_cast<unsigned>(channels.size())};
        for (size_t i = 0; i < channels.size(); ++i) view.channels[i] = channels[i].data();
        nuv_tvox_mi_scores scores;
        MiScratch scratch;
        // A scratch value that is read before it is written turns the result into NaN, and
        // EXPECT_NEAR fails on that.
        scratch.values.fill(NAN);
        // The slots of a frame are all equal, so averaging over them gives back the magnitudes of
        // the one slot.
        for (unsigned slot = 0; slot < kMiSlotsPerFrame; ++slot) {
            NUV_TVOX_PVT_mi_frame_features(analyzer.context, view, scores, scratch);
        }
    }

    nuv_tvox_mi_feature_vectors& vectors() { return analyzer.context.extractor.vectors; }

    MiBinauralMemory memory;
    nuv_tvox_mi_analyzer analyzer;
};

Slot make_slot(const std::function<double(size_t)>& magnitude,
               const std::function<double(size_t)>& phase)
{
    // Entries from kHybridBands up to the stride stay zero.
    Slot slot{};
    for (size_t band = 0; band < kHybridBands; ++band) {
        slot[band] = {static_cast<float>(magnitude(band) * std::cos(phase(band))),
                      static_cast<float>(magnitude(band) * std::sin(phase(band)))};
    }
    return slot;
}

Slot flat_slot(double magnitude)
{
    // A phase of 1 radian puts energy into both the real and the imaginary part, so that dropping
    // either would show.
    return make_slot([=](size_t) { return magnitude; }, [](size_t) { return 1; });
}

TEST(MiFrame, MixesTheFrontChannelsDown)
{
    const struct {
        uint32_t mode;
        Values inputs;
        double magnitude;
    } cases[] = {
        {1, {0.01}, 0.01},           {1, {0.01, 0.03}, 0.02}, {1, {0.01, 0.03, 0.1}, 0.01 + 0.0707},
        {2, {0.01, 0.03, 0.1}, 0.1}, {1, {1e-9}, 1e-9},       {1, {}, 0},
    };
    // Two inputs are averaged: (0.01 + 0.03) / 2 = 0.02. With three, mode 1 takes 0.707 of the
    // third, which gives the 0.0707, and mode 2 passes the third alone.
    for (const auto& c : cases) {
        Extraction extraction(0, c.mode);
        std::vector<Slot> channels;
        for (const double input : c.inputs) channels.push_back(flat_slot(input));
        extraction.feed(channels);
        const MiSpectrum spectrum(extraction.analyzer.context.frame_slot.frame);
        // The tolerance scales with the magnitude, so the case without channels must give exactly
        // zero.
        EXPECT_NEAR(spectrum.magnitudes[kHybridBands - 1], c.magnitude, c.magnitude * 1e-5);
        EXPECT_NEAR(spectrum.total, c.magnitude * kHybridBands, c.magnitude * 1e-3);
    }
}

TEST(MiFeatures, ComeEverySecondAnalysedFrame)
{
    for (const unsigned skip_period : {0u, 2u}) {
        Extraction extraction;
        extraction.analyzer.context.extractor.skip_period = skip_period;
        for (unsigned frame = 1; frame <= 12; ++frame) {
            extraction.feed({flat_slot(0.01), flat_slot(0.01)});
            // With a skip period of 2 one frame in three is analysed and every second of those
            // yields vectors, so they are due at frames 6 and 12; without skipping, at each even
            // frame.
            const bool due = frame % (2 * (skip_period + 1)) == 0;
            // The exchange takes the flag down again, so a flag seen later must have been raised
            // by a later frame.
            EXPECT_EQ(std::exchange(extraction.vectors().main_ready, false), due);
            EXPECT_EQ(std::exchange(extraction.vectors().binaural_ready, false), due);
        }
    }
}

// The definitions, on the magnitudes of all frames so far.
struct Reference {
    using OfFrame = std::function<double(size_t)>;

    double sum(size_t frame, size_t first = 0, size_t end = kHybridBands) const
    {
        // The end may lie one past the last band, which is why it is formed from data() and not by
        // indexing.
        return std::accumulate(&frames[frame][first], frames[frame].data() + end, 0.0);
    }
    double band(size_t frame, size_t b) const { return sum(frame, edges[b], edges[b + 1]); }

    double slope(size_t frame, size_t b) const
    {
        const Values& x = frames[frame];
        const double norm = std::sqrt(std::inner_product(x.begin(), x.end(), x.begin(), 0.0));
        // The rise from the first to the last magnitude of the band, per bin, divided by the norm
        // of the whole frame, so the overall level cancels out.
        return (x[edges[b + 1] - 1] - x[edges[b]]) / (edges[b + 1] - edges[b]) / norm;
    }

    double contrast(size_t frame, size_t b) const
    {
        Values x(&frames[frame][edges[b]], &frames[frame][edges[b + 1]]);
        std::sort(x.begin(), x.end());
        // A fifth of the range of values, not of their count: for values from 0 to 10 the upper
        // group holds those from 8 up and the lower one those up to 2. In a flat band both groups
        // hold everything and the contrast is 0.
        const double fifth = (x.back() - x[0]) / 5;
        const auto mean = [](auto first, auto end) {
            // The small addend keeps the quotient and its logarithm finite when the lower group is
            // all zero.
            return std::accumulate(first, end, 0.0) / static_cast<double>(end - first) + 1e-5 / 128;
        };
        return std::log(mean(std::lower_bound(x.begin(), x.end(), x.back() - fifth), x.end()) /
                        mean(x.begin(), std::upper_bound(x.begin(), x.end(), x[0] + fifth))) /
               32;
    }

    double flux(size_t frame) const
    {
        double change = 0;
        for (size_t k = 0; k < kHybridBands; ++k)
            change += std::abs(frames[frame][k] - frames[frame - 1][k]);
        // Dividing by the sum of both frames bounds the flux to between 0 and 1. The first frame
        // has no predecessor, so this must not be called for frame 0.
        return change / (sum(frame) + sum(frame - 1));
    }

    double without_peaks(size_t frame, int peaks) const
    {
        Values x = frames[frame];
        while (peaks-- > 0) {
            const auto peak = std::max_element(x.begin(), x.end()) - x.begin();
            // Clears ten bands, from five below the peak to four above it, clipped at the ends: a
            // peak at 3 clears 0 to 7. The next round looks for the highest of what is left. The L
            // suffixes are needed because std::max and std::min want both arguments of one type.
            std::fill(x.begin() + std::max(peak - 5, 0L), x.begin() + std::min(peak + 5, 77L), 0);
        }
        return std::accumulate(x.begin(), x.end(), 0.0);
    }

    double cepstrum(size_t frame, int index) const
    {
        double value = 0;
        for (int filter = 0; filter < 19; ++filter) {
            double level = 0;
            for (size_t k = 0; k < kHybridBands; ++k) {
                const double hertz = kHybridBandPositions[k] * rate / 1024;
                // A mel-like scale on which 8000 Hz lies at 20. The triangle of filter 0 peaks at
                // place 1 and that of filter 18 at 19, each reaching zero one place away, so bands
                // above 8000 Hz add nothing.
                const double place = 20 * std::log1p(hertz / 700) / std::log1p(8000.0 / 700);
                level += std::max(0.0, 1 - std::abs(place - filter - 1)) * frames[frame][k];
            }
            // A cosine transform over the 19 filters. The index starts from 1 in the cosine, which
            // leaves out the constant term, and the 1e-5 keeps the logarithm finite in silence.
            value += std::log(1e-5 + 128 * level) / 64 * 0.648886 *
                     std::cos(kPi * (index + 1) * (2 * filter + 1) / 38);
        }
        return value;
    }

    double cepstral_change(size_t frame) const
    {
        double distance = 0;
        double power = 0;
        for (int i = 0; i < 8; ++i) {
            const double now = cepstrum(frame, i);
            const double before = cepstrum(frame - 1, i);
            distance += std::abs(now - before);
            power += now * now + before * before;
        }
        return distance / (4 * std::sqrt(power));
    }

    Values last(size_t count, const OfFrame& of) const
    {
        Values values;
        // Oldest first. At least count frames must exist, since the unsigned subtraction would
        // wrap, and a function that looks back needs still earlier ones.
        for (size_t frame = frames.size() - count; frame < frames.size(); ++frame)
            values.push_back(of(frame));
        return values;
    }

    // Mean, deviation and short deviation.
    std::array<double, 3> statistics(const OfFrame& of) const
    {
        const Values x = last(32, of);
        const double recent_mean = std::accumulate(x.begin() + 24, x.end(), 0.0) / 8;
        double mean = 0, square = 0, recent = 0;
        for (int i = 0; i < 32; ++i) {
            // The weights rise from 0.5 / 24 for the oldest frame to 1 / 24 for the newest. The
            // cosines cancel over the 32 frames, so the weights add up to 32 * 0.75 / 24 = 1,
            // which the deviation below relies on.
            const double weight = (0.75 - 0.25 * std::cos(kPi * i / 31)) / 24;
            mean += weight * x[i];
            square += weight * x[i] * x[i];
            // The short deviation covers the newest eight frames only, all with equal weight.
            if (i >= 24) recent += std::pow(x[i] - recent_mean, 2) / 8;
        }
        return {mean, std::sqrt(square - mean * mean), std::sqrt(recent)};
    }

    // The references are initialised by position, so these fields have to keep their order, with
    // frames last and empty.
    double rate;
    // Nine edges bound eight bands, each edge being the first bin of the next band.
    std::array<unsigned, 9> edges;
    // Sums over the bass run from bin 1 up to, but not including, this one.
    size_t bass_end;
    std::vector<Values> frames{};
};

void expect_statistics(const MiMainVector& vector, const Reference& r)
{
    const Values totals = r.last(32, [&](size_t f) { return r.sum(f); });
    // A plain average over the 32 frames, unlike the weighted mean that statistics() returns.
    const double mean_total = std::accumulate(totals.begin(), totals.end(), 0.0) / 32;
    const auto step = [&](size_t f) { return r.cepstrum(f, 2) - r.cepstrum(f - 1, 2); };
    const struct {
        // Where the vector holds the mean, the deviation and the short deviation, in the order in
        // which statistics() returns them.
        std::array<size_t, 3> places;
        Reference::OfFrame of;
    } cases[] = {
        {{0, 20, 193}, [&](size_t f) { return std::log1p(128 * r.sum(f)) / 32; }},
        {{1, 21, 194}, [&](size_t f) { return r.sum(f); }},
        {{2, 22, 195}, [&](size_t f) { return r.sum(f, 1, r.bass_end) / r.sum(f); }},
        {{3, 23, 196}, [&](size_t f) { return std::log1p(128 * r.sum(f, 1, r.bass_end)) / 32; }},
        {{11, 31, 204}, [&](size_t f) { return r.band(f, 7) / r.sum(f); }},
        {{12, 32, 205}, [&](size_t f) { return r.band(f, 0) / (16 * mean_total); }},
        {{46, 53, 192},
         [&](size_t f) { return (r.band(f, 7) - r.band(f, 6)) / (16 * mean_total); }},
        {{220, 228, 236}, [&](size_t f) { return r.slope(f, 3); }},
        {{248, 256, 264}, [&](size_t f) { return r.contrast(f, 7); }},
        {{265, 268, 275}, [&](size_t f) { return r.without_peaks(f, 1) / mean_total; }},
        {{266, 269, 276}, [&](size_t f) { return r.without_peaks(f, 2) / mean_total; }},
        {{267, 270, 277},
         [&](size_t f) {
             // The difference is just what clearing the second peak took away.
             return (r.without_peaks(f, 1) - r.without_peaks(f, 2)) / (256 * mean_total);
         }},
        {{285, 293, 315}, [&](size_t f) { return r.cepstrum(f, 7); }},
        {{294, 301, 316}, [&](size_t f) { return r.cepstrum(f, 1) - r.cepstrum(f, 0); }},
        {{323, 324, 325}, [&](size_t f) { return r.cepstral_change(f); }},
        {{326, 327, 328}, [&](size_t f) { return r.flux(f); }},
        {{374, 390, 406}, step},
        {{382, 398, 414}, [&](size_t f) { return step(f) - step(f - 1); }},
    };
    for (const auto& c : cases) {
        const auto expected = r.statistics(c.of);
        // The cubic logarithm limits the agreement.
        const double tolerance = 0.01 * expected[1];
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(vector[c.places[i]], expected[i], tolerance) << c.places[i];
    }

    Values residues = r.last(32, [&](size_t f) { return r.without_peaks(f, 2); });
    // Sorting through reverse iterators puts the largest first.
    std::sort(residues.rbegin(), residues.rend());
    const double top = (residues[0] + residues[1]) / 2;
    EXPECT_NEAR(vector[272], top / mean_total, 1e-5);
    // The mean of the two largest over the mean of the other 30; the vector holds it scaled by
    // 2^-15.
    EXPECT_NEAR(vector[274] * 0x1p15,
                top * 30 / std::accumulate(residues.begin() + 2, residues.end(), 0.0), 1e-4);
}

// The measures themselves have tests of their own; this is about the envelopes that they get.
void expect_rhythm(const MiMainVector& vector, const Reference& r)
{
    const auto envelope = [&](size_t count, size_t first, size_t end, size_t age = 0) {
        const Values x = r.last(count, [&](size_t f) { return r.sum(f - age, first, end); });
        return std::vector<float>(x.begin(), x.end());
    };
    const auto expect_at = [&](size_t place, const auto& values) {
        for (const float value : values) {
            // The tolerance is relative, so an expected zero has to be met exactly.
            EXPECT_NEAR(vector[place], value, 1e-3 * std::abs(value)) << place;
            ++place;
        }
    };
    MiScratch scratch;
    std::array<float, 16> bins;
    NUV_TVOX_PVT_mi_spectrum(envelope(32, r.edges[7], r.edges[8]), bins, scratch);
    expect_at(170, bins);
    // The same pair of envelopes over three window lengths, each giving four consecutive values.
    for (const auto& [place, frames] : {std::pair{54u, 32u}, {213u, 96u}, {456u, 256u}}) {
        expect_at(place,
                  NUV_TVOX_PVT_mi_periodicity(envelope(frames, 1, r.bass_end),
                                              envelope(frames, r.edges[6], r.edges[7]), scratch));
    }
    expect_at(470, NUV_TVOX_PVT_mi_periodicity(envelope(256, r.edges[1], r.edges[3]),
                                               envelope(256, r.edges[3], r.edges[7]), scratch));
    for (const auto& [place, first, end] : {std::array{460u, 1u, 3u}, {474u, 3u, 7u}}) {
        MiEnvelope values;
        std::copy_n(envelope(256, r.edges[first], r.edges[end]).begin(), 256, values.begin());
        const auto before = envelope(3, r.edges[first], r.edges[end], kMiHop);
        // The frames from before the window: the last one as it is, and the averages of the two
        // neighbouring pairs.
        const MiEnvelopeLead lead{before[2],
                                  {(before[0] + before[1]) / 2, (before[1] + before[2]) / 2}};
        expect_at(place, NUV_TVOX_PVT_mi_envelope_events(values, lead, scratch));
    }
}

TEST(MiFeatures, FollowTheirDefinitionsAtEveryRate)
{
    Reference references[] = {{48000, {0, 5, 10, 15, 18, 20, 23, 28, 34}, 5},
                              {44100, {0, 6, 12, 15, 18, 21, 24, 29, 36}, 5},
                              {32000, {0, 7, 14, 17, 20, 24, 29, 36, 45}, 7}};
    for (uint32_t family = 0; family < kRateFamilies; ++family) {
        Reference& reference = references[family];
        Extraction extraction(family);
        test::Random random(family);
        // An even count, because vectors come every second frame: after an odd one they would be a
        // frame behind the reference. 278 also leaves 22 frames ahead of the longest window, for
        // the features that look back.
        for (int frame = 0; frame < 278; ++frame) {
            const double level = std::exp(random.uniform(-7, -2));
            Values& magnitudes = reference.frames.emplace_back(kHybridBands);
            for (double& value : magnitudes) value = level * std::exp(random.uniform(-4, 0));
            // The phases change with band and frame while the reference knows magnitudes only, so
            // any influence of phase on the vector would show.
            extraction.feed({make_slot([&](size_t k) { return magnitudes[k]; },
                                       [&](size_t k) { return static_cast<double>(k) * frame; })});
        }
        expect_statistics(extraction.vectors().main, reference);
        expect_rhythm(extraction.vectors().main, reference);
    }
}

TEST(MiFeatures, WeightTheNewestRowsMost)
{
    nuv_tvox_mi_feature_history history;
    history.reset(30);
    for (int row = 0; row < 8; ++row) history.add({1});
    nuv_tvox_mi_stats stats;
    nuv_tvox_mi_delta_stats deltas;
    NUV_TVOX_PVT_mi_feature_stats(history, stats, deltas);
    // Eight rows of 1 among 24 empty ones collect the eight largest weights, (8 * 0.75 + 0.25 *
    // 7.3014) / 24 = 0.326056; equal weights would give 0.25.
    EXPECT_NEAR(stats.values.mean[0], 0.326056, 1e-6);
    EXPECT_EQ(stats.values.short_deviation[0], 0);
}

TEST(MiFeatures, MirrorAFirstWindowThatIsHalfReal)
{
    MiHistory<1> history;
    history.reset(16);
    for (float value = 16; value < 32; ++value) history.push({value});
    // The values count on from 16, so a mirrored row must read 31 minus its index: row 15 gives 16
    // and row 2 gives 29, while the first two rows stay zero.
    for (size_t row = 0; row < 16; ++row) EXPECT_EQ(history[row][0], row < 2 ? 0 : 31 - row);
}

TEST(MiBinaural, HistogramsShowDelayAndLevelDifference)
{
    // The share of the bands that each of these bins must hold; delays are counts of 18 bands.
    const struct {
        double right_delay;
        double right_gain;
        std::vector<std::pair<size_t, double>> bins;
    } cases[] = {
        {0, 1, {{0, 1}, {11, 1}, {22, 1}, {33, 1}, {81, 18}, {97, 1}, {99, 1}}},
        {0.0002, 1, {{84, 18}, {0, 0.2}, {21, 0.25}}},
        {-0.0002, 0.4, {{78, 18}, {25, 1}, {36, 1}}},
        {0, -2.5, {{10, 1}, {21, 1}, {25, 1}, {96, 10}}},
        {0, 0, {{0, 1}, {32, 1}, {43, 1}, {44, 1}, {81, 18}, {97, 0}}},
    };
    for (const auto& c : cases) {
        Extraction extraction;
        // The phase falls in proportion to frequency, which is a pure delay, and starts from the 1
        // radian of flat_slot so that no delay means in phase. 0.2 ms moves the peak three bins
        // from 81, up or down, and a negative gain inverts the channel.
        const Slot right = make_slot([&](size_t) { return 0.01 * c.right_gain; },
                                     [&](size_t k) {
                                         return 1 - 2 * kPi * kHybridBandPositions[k] * 48000 /
                                                        1024 * c.right_delay;
                                     });
        // Half of the window stays silent.
        for (int frame = 0; frame < 24; ++frame) extraction.feed({flat_slot(0.01), right});
        for (const auto& [bin, value] : c.bins) {
            // A bin at v for half of the rows and at 0 for the rest has mean v / 2 and standard
            // deviation v / 2, hence the same number at both places.
            EXPECT_NEAR(extraction.vectors().binaural[bin], value / 2, 1e-4) << bin;
            EXPECT_NEAR(extraction.vectors().binaural[100 + bin], value / 2, 1e-4) << bin;
        }
    }
}

TEST(MiBinaural, CoherenceLooksTwoSlotsEitherWay)
{
    for (const auto& [lag, bin] : {std::pair{2, 53u}, {-2, 53u}, {1, 44u}}) {
        nuv_tvox_mi_capture capture{};
        capture[8].left_magnitude.fill(1);
        capture[8 + lag].right_magnitude.fill(1);
        // This lies eight slots from the left channel's burst, far outside the two slots either
        // way.
        capture[0].right_magnitude.fill(0.3f);
        nuv_tvox_mi_frame frame;
        frame.magnitudes.fill(0.5f);
        EXPECT_EQ(mi_binaural_row(MiSpectrum(frame), capture, RateFamily::k48000)[bin], 1) << lag;
    }
}

}  // namespace
