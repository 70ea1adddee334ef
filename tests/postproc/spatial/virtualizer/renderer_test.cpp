// The advanced virtualizer's head, zones and renderer.
#include <gtest/gtest.h>

#include "dsp/cplx.h"
#include "postproc/spatial/virtualizer/advanced/channel_sources.h"
#include "postproc/spatial/virtualizer/advanced/direction_model.h"
#include "tests/postproc/spatial/virtualizer/support.h"
#include "tests/support/band_signal.h"
#include "tests/support/measure.h"

namespace {

using namespace nuv;
using namespace test;

using Source = nuv_tvox_advvirt_speaker;
using Response = std::array<PerEar<Complex>, kHybridSlotStride>;

// A source in this zone leaves no tail, so a renderer that has only had such sources can be
// measured again.
constexpr uint32_t kNearZone = 1;
constexpr uint32_t kDefaultZone = 3;

// Each coordinate is -1 to 1.
Source source_at(double front, double left, double up = 0, uint32_t zone = kDefaultZone)
{
    return {false,
            true,
            0,
            uint32_t((1 - left) * 16384),
            uint32_t((1 - front) * 16384),
            uint32_t(up * 32768),
            kUnitSourceGain,
            zone,
            true};
}

// Holds one renderer with its memory and a signal buffer that serves as both input and output. The
// state carries over from run to run, so tests that need a clean response make a new object.
class Renderer {
public:
    explicit Renderer(uint32_t rate = 48000) : tuning(built_in_tuning(rate_config(rate))) {}

    // One block of one source, with an impulse in its first slot or silent.
    const BandSignal& run(const Source& source, bool impulse,
                          const Orientation* orientation = nullptr)
    {
        // Processing leaves two channels of output in this buffer, so the count and the first
        // channel have to be reset before each block. The returned reference is likewise good only
        // until the next run.
        signal_.block.bands.channel_count = 1;
        clear_channel(signal_.block.bands, 0);
        // Bins of one slot lie next to each other, so a single fill sets the slot's hybrid bands
        // to 1, and the output in that slot reads directly as a response.
        if (impulse) std::fill_n(&signal_.at(0, 0, 0), kHybridBands, tqs_cplx{1, 0});
        NUV_TVOX_PVT_advvirt_process(handle, tuning, signal_.block.bands, 1, &source, orientation);
        return signal_;
    }

    // Only a new renderer has no earlier room in it.
    Response direct(const Source& source, const Orientation* orientation = nullptr)
    {
        const BandSignal& output = run(source, true, orientation);
        Response response;
        // Goes past kHybridBands to the full stride, so that tests can also check the padding
        // bins.
        for (unsigned bin = 0; bin < kHybridSlotStride; ++bin) {
            response[bin] = {widen(output.at(0, bin, 0)), widen(output.at(1, bin, 0))};
        }
        return response;
    }

    // At both ears, in one bin.
    double tail_energy(const Source& source, unsigned blocks, unsigned bin = 4)
    {
        // Feeds silence and moves the renderer on, so successive calls measure successive
        // stretches of the same tail.
        double energy = 0;
        while (blocks-- > 0) {
            const BandSignal& output = run(source, false);
            for (unsigned slot = 0; slot < kSlotsPerBlock; ++slot) {
                energy += tqs::power(output.at(0, bin, slot)) + tqs::power(output.at(1, bin, slot));
            }
        }
        return energy;
    }

private:
    GuardedMemory memory_{kRendererBytes, 0xFF, 1};
    BandSignal signal_{kMono};

public:
    // Declared after memory_, which must exist before the handle is set up in it.
    nuv_tvox_advvirt_handle& handle = NUV_TVOX_PVT_advvirt_init(memory_.data());
    nuv_tvox_advvirt_tuning tuning;
};

double largest_difference(const Response& a, const Response& b, bool swap_ears = false)
{
    double largest = 0;
    for (unsigned bin = 0; bin < kHybridSlotStride; ++bin) {
        for (unsigned ear = 0; ear < kEars; ++ear) {
            // The exclusive or with true exchanges 0 and 1, which compares the left ear of one
            // with the right ear of the other.
            largest = std::max(largest, std::abs(a[bin][ear] - b[bin][ear ^ swap_ears]));
        }
    }
    return largest;
}

TEST(DirectionBasis, HasItsFunctionsInOrder)
{
    // The powers of x, y and z in each, and the constant that goes with the two lowest even powers.
    const double terms[kBasisSize][4] = {
        {0, 0, 0, 0},       {1, 0, 0, 0},      {0, 1, 0, 0},       {0, 0, 1, 0},
        {2, 0, 0, 1. / 3},  {1, 1, 0, 0},      {1, 0, 1, 0},       {0, 2, 0, 1. / 3},
        {0, 1, 1, 0},       {3, 0, 0, .6},     {2, 1, 0, .2},      {2, 0, 1, .2},
        {1, 2, 0, .2},      {1, 1, 1, 0},      {0, 3, 0, .6},      {0, 2, 1, .2},
        {4, 0, 0, .2},      {3, 1, 0, 0},      {3, 0, 1, 0},       {2, 2, 0, 1. / 15},
        {2, 1, 1, 0},       {1, 3, 0, 0},      {1, 2, 1, 0},       {0, 4, 0, .2},
        {0, 3, 1, 0},       {5, 0, 0, 3. / 7}, {4, 1, 0, 3. / 35}, {4, 0, 1, 3. / 35},
        {3, 2, 0, 3. / 35}, {3, 1, 1, 0},      {2, 3, 0, 3. / 35}, {2, 2, 1, 1. / 35},
        {1, 4, 0, 3. / 35}, {1, 3, 1, 0},      {0, 5, 0, 3. / 7},  {0, 4, 1, 3. / 35}};
    // A unit vector (0.2304 + 0.36 + 0.4096 = 1) with three different magnitudes and one negative
    // sign, so that swapped axes or lost signs show. At index 9 it gives 0.110592 - 0.288 =
    // -0.177408.
    const double direction[] = {0.48, -0.6, 0.64};
    const Basis basis = NUV_TVOX_PVT_advvirt_direction_basis({0.48f, -0.6f, 0.64f});
    for (size_t i = 0; i < kBasisSize; ++i) {
        double monomial = 1;
        double odd_part = 1;
        for (size_t axis = 0; axis < 3; ++axis) {
            monomial *= std::pow(direction[axis], terms[i][axis]);
            // The remainder keeps an axis once if its power is odd and drops it if even, since
            // anything to the power 0 is 1.
            odd_part *= std::pow(direction[axis], int(terms[i][axis]) % 2);
        }
        EXPECT_NEAR(basis[i], monomial - terms[i][3] * odd_part, 1e-6) << i;
    }
}

TEST(EarBasis, AddsTheWayAroundTheHeadToTheStraightPaths)
{
    // With no ear offset and no path terms both ears are equally far away; the tie gives no delay
    // and counts the left as farther.
    nuv_tvox_advvirt_model model{.sample_rate = 48000};
    EarView view = NUV_TVOX_PVT_advvirt_ear_basis(model, {0, 1, 0}, {});
    EXPECT_EQ(view.delay, 0);
    EXPECT_TRUE(view.left_is_farther);

    model.ear_offset = 0.08f;
    model.path_scale = 0.1f;
    model.ears[0].path[0] = -1;  // must not shorten the path
    model.ears[1].path[0] = 0.25f;
    view = NUV_TVOX_PVT_advvirt_ear_basis(
        model, {0, 1, 0}, {.distance = 3, .delay = 2, .delay_weight = 0.25f, .head_size = 1.5f});
    // Twice the offset is 0.16 and the right ear's path term adds 0.05; the left ear's -1 adds
    // nothing. Scaled by 0.5 and the head size of 1.5, that is about 22.02 samples.
    EXPECT_NEAR(view.delay, 48000 / 343.3 * 0.5 * 1.5 * (2 * 0.08 + 2 * 0.1 * 0.25), 1e-3);
    EXPECT_FALSE(view.left_is_farther);
}

TEST(Zones, FollowFromTheConfiguration)
{
    const nuv_tvox_advvirt_model& model = *built_in_tuning(rate_config()).model;
    const double depths[] = {1, 1.73304, 11.0931, 3.80261};
    for (unsigned zone = 0; zone < kZones; ++zone) {
        EXPECT_NEAR(model.zones[zone].depth, depths[zone], 1e-3);
        // Zone 2 alone has its upper bound below 1, and in the next check zone 0 alone keeps a
        // scale of 1.
        EXPECT_NEAR(model.zones[zone].bounds[1].high, zone == 2 ? 0.5771 : 1, 1e-3);
        EXPECT_NEAR(model.zones[zone].scale, zone == 0 ? 1 : 0.5767729, 1e-6);
    }
    const nuv_tvox_advvirt_extent tiny =
        NUV_TVOX_PVT_advvirt_extent_setup(model.geometry, 1.0f / 256);
    // So small an extent lands exactly on these values, hence no tolerance.
    EXPECT_EQ(tiny.depth, 1);
    EXPECT_EQ(tiny.scale, 0.25f);
}

TEST(Renderer, MirroredSourcesSwapTheEarsAndKeepTheirPower)
{
    for (const uint32_t rate : kBaseRates) {
        for (const Source& source :
             {source_at(1, 1), source_at(0, 1, 0, kNearZone), source_at(-1, 0.5, 1, 2),
              source_at(1, 0), source_at(0, 0), source_at(1, 0.5, 0, kPannedZone)}) {
            Source mirrored = source;
            // Reflects x about the middle. Sources at left 0 stay where they are at 16384, so for
            // them the test demands equal ears.
            mirrored.x = 32768 - source.x;
            const Response response = Renderer(rate).direct(source);
            EXPECT_LT(largest_difference(response, Renderer(rate).direct(mirrored), true), 1e-5);
            // The sum over both ears, in one low bin, has to stay between 0.89 and 1.01 for every
            // position and zone listed.
            EXPECT_NEAR(std::norm(response[2][0]) + std::norm(response[2][1]), 0.95, 0.06);
            // The first bin past the hybrid bands must stay exactly zero.
            EXPECT_EQ(response[kHybridBands][0], 0.0);
        }
    }
}

TEST(Renderer, ASourceOnTheLeftIsEarlierAndLouderThere)
{
    const Response response = Renderer().direct(source_at(0, 1));
    for (unsigned bin = 0; bin < kHybridBands; ++bin) {
        // Left over right: a positive phase means that the left ear is earlier, a magnitude above
        // 1 that it is louder.
        const Complex lead = response[bin][0] / response[bin][1];
        if (bin_hertz(bin) < 600) {
            // Phase divided by angular frequency is time in seconds. The limit of 600 Hz avoids
            // wrapping: even 0.7 ms is 2.64 radians there, still below pi.
            EXPECT_NEAR(std::arg(lead) / (2 * std::numbers::pi * bin_hertz(bin)), 0.6e-3, 0.1e-3);
        }
        if (bin_hertz(bin) > 4000) {
            EXPECT_GT(to_db(std::abs(lead)), 6);
            // High up the ears differ in level alone, by more than a factor of two, with no phase
            // between them.
            EXPECT_EQ(lead.imag(), 0);
        }
    }
}

TEST(Renderer, LevelDifferencesFollowTheSphericalHead)
{
    for (const double left : {0.25, 0.5, 1.0}) {
        const Response response = Renderer().direct(source_at(1, left));
        // The source is at front 1, so the arctangent gives its angle from straight ahead: about
        // 14 degrees for 0.25 and 45 for 1. The right ear is the far one, which is why it is the
        // numerator below.
        const double degrees = std::atan(left) * 180 / std::numbers::pi;
        for (unsigned bin = 0; bin < 55; ++bin) {
            EXPECT_NEAR(to_db(std::abs(response[bin][1] / response[bin][0])),
                        to_db(std::abs(far_over_near(degrees, bin_hertz(bin)))), 0.7);
        }
    }
}

TEST(Renderer, FrontBackAndAboveSoundDifferent)
{
    const Response responses[] = {Renderer().direct(source_at(1, 0)),
                                  Renderer().direct(source_at(-1, 0)),
                                  Renderer().direct(source_at(0, 0, 1))};
    for (size_t a = 0; a < 3; ++a) {
        double largest = 0;
        for (unsigned bin = 0; bin < kHybridBands; ++bin) {
            // The index wraps, so the three pairs are front and back, back and above, above and
            // front. One bin with more than 2 dB between them at the left ear is enough.
            largest = std::max(
                largest,
                std::abs(to_db(std::abs(responses[a][bin][0] / responses[(a + 1) % 3][bin][0]))));
        }
        EXPECT_GT(largest, 2);
    }
}

TEST(Renderer, TurnsSourcesThatItHasAlreadyRendered)
{
    // Rows of a 3 by 3 matrix in which 16384 stands for 1. The half turn negates front and left;
    // the quarter turn makes the new front minus the old left and the new left the old front, so
    // (1, 0.5) becomes (-0.5, 1).
    constexpr Orientation kHalfTurn{-16384, 0, 0, 0, -16384, 0, 0, 0, 16384};
    constexpr Orientation kQuarterTurn{0, -16384, 0, 16384, 0, 0, 0, 0, 16384};
    Renderer renderer;
    // The near zone matters: one renderer is measured four times here, and a tail from an earlier
    // impulse would add to the later responses.
    const Source source = source_at(1, 0.5, 0, kNearZone);
    const Response ahead = renderer.direct(source, &kFacingForward);
    EXPECT_LT(largest_difference(renderer.direct(source, &kHalfTurn),
                                 Renderer().direct(source_at(-1, -0.5, 0, kNearZone))),
              1e-6);
    EXPECT_LT(largest_difference(renderer.direct(source, &kQuarterTurn),
                                 Renderer().direct(source_at(-0.5, 1, 0, kNearZone))),
              1e-6);
    // Orientations must not build up: facing forward again gives exactly the first response.
    EXPECT_EQ(renderer.direct(source, &kFacingForward), ahead);
}

TEST(Renderer, TheLfeReachesBothEarsInTheLowestBinsOnly)
{
    for (const auto& [rate, weight] :
         {std::pair{48000u, 2.6029}, {44100u, 2.518788}, {32000u, 2.048861}}) {
        const Response response =
            Renderer(rate).direct({.is_lfe = true, .active = true, .gain = 2048});
        // At this gain the lowest bin holds half the weight, for instance 1.30145 at 48000 Hz.
        EXPECT_NEAR(response[0][0].real(), weight / 2, 1e-6);
        for (unsigned bin = 0; bin < kHybridSlotStride; ++bin) {
            EXPECT_EQ(response[bin][0], response[bin][1]);
            // Bins 0 to 15 must all carry something, and those from 16 on, padding included,
            // exactly nothing.
            EXPECT_EQ(response[bin][0] != 0.0, bin < 16);
        }
    }
}

TEST(Renderer, OnlyFarSourcesLeaveATailAndItIsGoneWithinTheSettleCount)
{
    for (const uint32_t rate : kBaseRates) {
        for (const auto& [zone, expected] :
             {std::pair{0u, 0.0}, {1u, 0.0}, {2u, 0.1}, {3u, 0.037}}) {
            Renderer renderer(rate);
            const Source source = source_at(1, 1, 0, zone);
            renderer.run(source, true);
            // The settle count is in slots while tail_energy takes blocks, hence the division.
            const double tail =
                renderer.tail_energy(source, renderer.tuning.model->settle_slots / 4);
            // The tolerance shrinks with the expected value: zones 0 and 1 must give exactly 0,
            // while zone 2 may lie between 0.05 and 0.15.
            EXPECT_NEAR(tail, expected, expected / 2) << rate << " Hz, zone " << zone;
            // What is left after the settle count may hold at most a millionth of the tail's
            // energy, or 60 dB less.
            EXPECT_LE(renderer.tail_energy(source, 100), tail * 1e-6);
        }
    }
}

TEST(Renderer, TheFlagStopsARoomThatHasSettled)
{
    for (const bool flag : {false, true}) {
        Renderer renderer;
        configure_renderer(renderer.handle, {.flag = flag});
        const Source near = source_at(1, 1, 0, kNearZone);
        // The second round shows that a room which was stopped starts again when a far source
        // sounds.
        for (int round = 0; round < 2; ++round) {
            renderer.run(source_at(1, 1), true);
            // The silent source is a near one, so the room gets no new input and simply runs out.
            renderer.tail_energy(near, 65);
            EXPECT_GT(renderer.tail_energy(near, 1), 0);  // slots 261 to 263
            // With the flag the energy becomes exactly zero from this block on; without it a
            // remainder must still be there.
            EXPECT_EQ(renderer.tail_energy(near, 1) == 0, flag);
        }
    }
}

TEST(Renderer, MissingChannelsRenderAsSilence)
{
    Renderer renderer;
    BandSignal signal(kStereo);
    // A left input that is not zero makes the last check meaningful: the zero found there has to
    // come from the renderer. Two channels against six described sources silence even the left
    // one.
    signal.fill(kLeft, {1, 1});
    const auto sources = describe_channels(k5_1, 6, Playback::headphones, {});
    NUV_TVOX_PVT_advvirt_process(renderer.handle, renderer.tuning, signal.block.bands, 6,
                                 sources.data(), nullptr);
    EXPECT_EQ(signal.block.bands.channel_count, 2u);
    EXPECT_EQ(widen(signal.at(kLeft)), 0.0);
}

TEST(ChannelSources, TakeTheirTypesFromTheLayoutAndTheirZonesFromTheSelectors)
{
    struct Case {
        ChannelLayout layout;
        Playback playback;
        std::vector<uint32_t> types;
    };
    const Case cases[] = {
        {kMono, Playback::headphones, {3}},
        {k5_1_2, Playback::headphones, {1, 2, 3, 4, 7, 8, 11, 12}},
        {k5_1_4, Playback::headphones, {1, 2, 3, 4, 7, 8, 9, 10, 13, 14}},
        {k7_1_2, Playback::headphones, {1, 2, 3, 4, 5, 6, 7, 8, 11, 12}},
        {k7_1_4, Playback::headphones, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14}},
        {k5_1_2, Playback::speakers, {1, 2, 3, 4, 5, 6, 11, 12}},
        {k7_1_4, Playback::speakers, {17, 18, 3, 4, 19, 20, 7, 8, 9, 10, 13, 14}},
    };
    // Left and right take the first selector, the centre the second, the LFE zone 0 and the rest
    // the third. The position in the layout decides: mono has the centre's type 3 but, as channel
    // 0, the first selector's zone.
    const uint32_t zones[kMaxChannels] = {1, 1, 2, 0, 3, 3, 3, 3, 3, 3, 3, 3};
    for (const Case& c : cases) {
        const auto sources =
            describe_channels(c.layout, c.layout.total(), c.playback, {.selectors = {1, 2, 3}});
        // The length of the expected types sets how many channels are compared, so each list has
        // to name every channel of its layout.
        for (unsigned channel = 0; channel < c.types.size(); ++channel) {
            EXPECT_EQ(sources[channel].type, c.types[channel]) << c.layout.word();
            EXPECT_EQ(sources[channel].zone, zones[channel]);
        }
    }
}

}  // namespace
