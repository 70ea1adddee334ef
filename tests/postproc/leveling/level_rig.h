// Blocks without audio, for the tests of stages that only turn band levels into band gains.
#pragma once

#include "postproc/base/block.h"
#include "tests/support/postproc_instance.h"

namespace test {

inline double in_db(float level)
{
    return 130.0 * level;
}

struct LevelRig {
    explicit LevelRig(uint32_t sample_rate = 48000)
    {
        nuv_tvox_init_info info = default_info();
        info.sample_rate = sample_rate;
        config = *nuv::make_instance_config(info);
    }

    size_t blocks(double seconds) const
    {
        return static_cast<size_t>(seconds * config.rate->sample_rate / config.rate->frame_length);
    }

    nuv::Block block()
    {
        nuv::Block made{config, *config.rate, params, call, steering, weight_floor, meters, {}};
        made.plan.input_channels = 2;
        return made;
    }

    // One entry of `levels` for each group, and no gains yet.
    nuv::GroupLevels groups(std::initializer_list<nuv::BandValues> levels) const
    {
        nuv::GroupLevels made{};
        made.levels.group_count = made.gains.group_count = static_cast<unsigned>(levels.size());
        made.levels.band_count = made.gains.band_count = config.rate->band_count;
        std::copy(levels.begin(), levels.end(), made.levels.groups.begin());
        return made;
    }

    // Sets a stage up as the chain does, with the parameters as they are now.
    template <class Stage>
    void start(Stage& stage)
    {
        const auto lay_out = [&](zep::Carver& carver) { stage.lay_out(carver, config); };
        memory.resize(zep::carved_size(lay_out));
        zep::Carver carver(memory.data());
        lay_out(carver);
        stage.reset(config);
        stage.commit(config, {params, params, nuv::ParamGroup::all});
    }

    nuv::InstanceConfig config;
    nuv::Params params;
    nuv::CallInput call;
    nuv::ContentSteering steering;
    float weight_floor = nuv::kNoWeightFloor;
    nuv::Meters meters;
    Bytes memory;
};

inline nuv::BandValues flat(double decibels)
{
    return nuv::uniform_bands(nuv::db_to_level(decibels));
}

// Band levels that jump about: each is drawn anew, within `range` dB either way, every `period`
// blocks.
class RestlessSpectrum {
public:
    explicit RestlessSpectrum(double range = 12, unsigned period = 37)
        : range_(range), period_(period)
    {
    }

    nuv::BandValues next(double decibels)
    {
        if (block_++ % period_ == 0) {
            for (float& offset : offsets_)
                offset = nuv::db_to_level(random_.uniform(-range_, range_));
        }
        nuv::BandValues levels = flat(decibels);
        nuv::add_to(levels, offsets_);
        return levels;
    }

private:
    double range_;
    unsigned period_;
    unsigned block_ = 0;
    Random random_{1};
    nuv::BandValues offsets_{};
};

}  // namespace test
