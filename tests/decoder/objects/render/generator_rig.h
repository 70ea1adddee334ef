// A gain generator in guarded memory, and the gains that a test expects of it by speaker.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>

#include "decoder/objects/render/gain_generator.h"
#include "tests/support/guarded_memory.h"

namespace omc {

// A bit can stand for a pair of speakers: 0x1 is L and R, and the four bits of 0xF make 5.1.
inline constexpr fboar_output_mask kMask20 = 0x1;
inline constexpr fboar_output_mask kMask51 = 0xF;
inline constexpr fboar_output_mask kMask71 = 0x1F;
inline constexpr fboar_output_mask kMask714 = 0x111F;
inline constexpr fboar_output_mask kMaskAll = 0x7FFFF;

// By speaker id; a speaker that is not listed is silent.
using GainMap = std::map<uint32_t, double>;

// The start value 0.0 makes the sum a double; an integer there would cut off each step.
inline double energy(const SpeakerGains& gains)
{
    return std::inner_product(gains.begin(), gains.end(), gains.begin(), 0.0);
}

// Pairs differ in the lowest bit of the id. The single kCb shifts the pairs above it by one, so
// there an odd id n goes with n + 1.
inline uint32_t mirrored(uint32_t id)
{
    if (id == speaker::kC || id == speaker::kLfe || id == speaker::kCb) return id;
    return id < speaker::kCb ? id ^ 1 : ((id - 1) ^ 1) + 1;
}

// `expected` is a copy because looking up an unlisted speaker inserts a zero, which is then the
// value demanded.
inline void expect_gains(const SpeakerGains& gains, GainMap expected, double tolerance = 1e-3)
{
    for (uint32_t id = 0; id < speaker::kCount; ++id) {
        EXPECT_NEAR(gains[id], expected[id], tolerance) << "speaker " << id;
    }
}

// 1.0 would be 32768, one more than int16_t holds, so it becomes 32767; -1.0 fits.
inline int16_t q15(double value)
{
    return static_cast<int16_t>(std::min(std::lround(value * 32768), 32767L));
}

// At 0 dB and exempt from trimming.
inline oari_obj_input point_at(double x, double y, double z)
{
    return {.type = ObjectType::point,
            .active = true,
            .gain = 4096,
            .trim_bypass = true,
            .position = {q15(x), q15(y), q15(z)},
            .elevation = true};
}

inline oari_obj_input channel_of(ObjectType type, uint32_t id)
{
    return {.type = type, .active = true, .gain = 4096, .trim_bypass = true, .channel_id = id};
}

class Generator {
public:
    explicit Generator(fboar_output_mask mask, bool with_size = false, bool height_snap = false)
        : memory_(zep_omc_int_omg_query_memory(mask, with_size), 0xFF, 1),
          scratch_(zep_omc_int_omg_query_scratch(with_size), 0xFF, 1),
          generator_(zep_omc_int_omg_init(mask, with_size, height_snap, memory_.data()))
    {
    }

    omg_ctx& operator*() { return *generator_; }

    // Both give the gains by speaker id.
    SpeakerGains gains(const oari_obj_input& object, const oari_prog_input& program = {})
    {
        return by_speaker([&](std::span<float> gains) {
            zep_omc_int_omg_process(*generator_, object, program, true, gains, scratch_.data());
        });
    }

    SpeakerGains width_gains(const oari_obj_input& object)
    {
        return by_speaker([&](std::span<float> gains) {
            zep_omc_int_omg_width_gains_get(*generator_, object, nullptr, false, gains,
                                            scratch_.data());
        });
    }

private:
    // The buffer starts as NaN, so a channel that is left unwritten fails every comparison. Output
    // channels are then moved to their speaker ids; speakers outside the layout read as 0.
    template <class Get>
    SpeakerGains by_speaker(Get get)
    {
        std::vector<float> channels(zep_omc_int_omg_speaker_count_get(*generator_), NAN);
        get(channels);
        SpeakerGains gains{};
        for_each_speaker(generator_->main->layout,
                         [&](uint32_t id, uint32_t channel) { gains[id] = channels[channel]; });
        return gains;
    }

    // Members are initialised in this order, and `generator_` is set up in `memory_`, so `memory_`
    // has to come first.
    test::GuardedMemory memory_;
    test::GuardedMemory scratch_;
    omg_ctx* generator_;
};

}  // namespace omc
