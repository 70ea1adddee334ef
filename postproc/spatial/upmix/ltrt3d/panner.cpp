#include "postproc/spatial/upmix/ltrt3d/panner.h"

#include <algorithm>
#include <numbers>

#include "common/const_math.h"
#include "dsp/cplx.h"
#include "dsp/simd.h"
#include "postproc/spatial/upmix/ltrt3d/curves.h"
#include "postproc/spatial/upmix/pair/arctangent.h"

namespace nuv {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The azimuths of the front and the back corner of a room, in half turns from the front.
struct Corners {
    float front;
    float back;
};

constexpr Corners kSquareRoom{0.25f, 0.75f};

// The azimuth of (front, left) in radians, after a piecewise linear warp that moves the corners.
float warp_azimuth(float front, float left, Corners from, Corners to)
{
    const float azimuth = 2 * approximate_turns(left, front);
    const auto between = [&](float from_low, float from_high, float low, float high) {
        return low + (high - low) * (std::abs(azimuth) - from_low) / (from_high - from_low);
    };
    const float warped = std::abs(azimuth) < from.front ? between(0, from.front, 0, to.front)
                         : std::abs(azimuth) < from.back
                             ? between(from.front, from.back, to.front, to.back)
                             : between(from.back, 1, to.back, 1);
    return azimuth > 0 ? kPi * warped : -kPi * warped;
}

// Undoes the encoder's map, in which either input alone is a front corner of the room. The result
// lies on the surface of the cube from -1 to 1.
Position decode_position(Direction encoded)
{
    const float horizontal = encoded.horizontal();
    const float larger = std::max(horizontal, std::abs(encoded.up));
    const float radius = arcsine(horizontal / larger);
    const float height = encoded.up / larger;

    const float narrowing = 0.1f * std::abs(height);
    const float azimuth = warp_azimuth(encoded.front, encoded.left,
                                       {0.5f - narrowing, 0.9f - narrowing}, kSquareRoom);
    const float cosine = std::cos(azimuth);
    const float sine = std::sin(azimuth);
    const float to_wall = std::max(std::abs(cosine), std::abs(sine));
    const float extent = to_wall * std::max(radius, std::abs(height));
    return {radius * cosine / extent, radius * sine / extent, height * to_wall / extent};
}

// The corners lie at other azimuths on the floor, at ear level and on the ceiling.
Direction ring_direction(Position position)
{
    constexpr Corners kEarLevel{2.0f / 7, 6.0f / 7};
    constexpr Corners kFloor{0.4f, 0.8f};
    const Corners outer = position.up > 0 ? kSquareRoom : kFloor;
    const float height = std::abs(position.up);
    const Corners corners{height * outer.front + (1 - height) * kEarLevel.front,
                          height * outer.back + (1 - height) * kEarLevel.back};

    const float azimuth = warp_azimuth(position.front, position.left, kSquareRoom, corners);
    const float radius =
        std::sin(kPi / 2 * std::max(std::abs(position.front), std::abs(position.left)));
    return direction_of({radius * std::cos(azimuth), radius * std::sin(azimuth), position.up});
}

// The outer rings are 45 degrees from the middle one. A source moves from the middle ring to the
// outer one on its side, and from there on to the pole.
struct RingAmplitudes {
    float middle = 0;
    float outer = 0;
    float pole = 0;
};

RingAmplitudes ring_amplitudes(Direction direction)
{
    const float horizontal = direction.horizontal();
    const float vertical = std::abs(direction.up);
    const bool is_steep = vertical >= horizontal;
    const float elevation = is_steep ? 1 : vertical / horizontal;
    const float from_pole = is_steep ? horizontal / vertical : 1;

    const float middle = ring_fade(1 - elevation);
    const float outer = elevation > 0 ? ring_fade(elevation) : 0;
    if (from_pole < outer) return {middle, pole_fade(from_pole), pole_fade(1 - from_pole)};
    return {middle, outer, 0};
}

// Circular harmonics: 1, then the cosine and the sine of each multiple of an azimuth.
template <size_t Speakers>
using Harmonics = std::array<float, Speakers>;

template <size_t Speakers>
Harmonics<Speakers> harmonics_of(Direction heading, float amplitude)
{
    Harmonics<Speakers> harmonics{amplitude};
    tqs_cplx multiple{amplitude, 0};
    for (size_t index = 1; index < Speakers; index += 2) {
        multiple = multiple * tqs_cplx{heading.front, heading.left};
        harmonics[index] = multiple.re;
        harmonics[index + 1] = multiple.im;
    }
    return harmonics;
}

// Per speaker, the weights of the harmonics. They taper towards the higher orders.
template <size_t Speakers>
constexpr auto kRingDecoder = zep::ct::table<Harmonics<Speakers>, Speakers>([](int speaker) {
    return zep::ct::table<float, Speakers>([speaker](int index) {
        constexpr double kCount = Speakers;
        if (index == 0) return 1 / kCount;
        const int order = (index + 1) / 2;
        const double half_turns = 2 * order * speaker / kCount;
        return 2 / kCount * zep::ct::sqrt(1 - 2 * order / kCount) *
               (index % 2 == 1 ? zep::ct::cos_pi(half_turns) : zep::ct::sin_pi(half_turns));
    });
});

// Plays the harmonics on the ring whose rows of the basis start at `rows`.
template <size_t Speakers>
void add_ring(PerChannel<float>& gains, const Harmonics<Speakers>& harmonics,
              const PerChannel<float>* rows)
{
    for (size_t speaker = 0; speaker < Speakers; ++speaker) {
        float feed = 0;
        for (size_t index = 0; index < Speakers; ++index) {
            feed += kRingDecoder<Speakers>[speaker][index] * harmonics[index];
        }
        for (size_t channel = 0; channel < kMaxChannels; channel += simd::lanes<simd::f32x4>) {
            simd::store(&gains[channel],
                        simd::load<simd::f32x4>(&gains[channel]) +
                            simd::load<simd::f32x4>(&rows[speaker][channel]) * feed);
        }
    }
}

}  // namespace

PerChannel<float> pan_encoded_direction(Direction encoded, const PanningBasis& basis)
{
    const Direction direction = ring_direction(decode_position(encoded));
    const Direction heading = direction_of({direction.front, direction.left, 0});
    const RingAmplitudes amplitudes = ring_amplitudes(direction);

    // A ring has no speaker at its pole; it widens the source to both sides instead.
    constexpr float kPoleGain = 1.15f;
    constexpr size_t kSecondCosine = 3;
    auto outer = harmonics_of<kOuterRingSpeakers>(heading, amplitudes.outer);
    outer[0] += kPoleGain * amplitudes.pole;
    outer[kSecondCosine] -= kPoleGain * amplitudes.pole;

    constexpr unsigned kUpperRing = kMiddleRingSpeakers;
    constexpr unsigned kLowerRing = kUpperRing + kOuterRingSpeakers;
    PerChannel<float> gains{};
    add_ring(gains, harmonics_of<kMiddleRingSpeakers>(heading, amplitudes.middle), &basis[0]);
    add_ring(gains, outer, &basis[direction.up > 0 ? kUpperRing : kLowerRing]);

    // The basis is stored at half its value.
    for (float& gain : gains) gain = simd::clamp(2 * gain, -1, 1);
    return gains;
}

}  // namespace nuv
