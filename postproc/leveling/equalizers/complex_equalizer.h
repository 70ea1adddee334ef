// A complex gain for every hybrid band of every output channel: speaker correction in magnitude and
// phase.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/output_levels.h"
#include "postproc/base/stage.h"

namespace nuv {

class ComplexEqualizer : public Stage {
public:
    void lay_out(zep::Carver& memory, const InstanceConfig& config);
    void commit(const InstanceConfig& config, const ParamChange& change);

    void process(Block& block) const;

    // Takes the equalizer's response back out of the regulator's detector levels.
    void discount(const Block& block, OutputLevels& output) const;

private:
    struct Channel {
        std::array<tqs_cplx, kHybridSlotStride> coefficients;
        BandValues response;  // as levels
    };

    static Channel make_channel(const ComplexEqualizerChannel& tuning, const RateConfig& rate);
    // Null for a channel that is left alone.
    const Channel* find(const Block& block, unsigned channel) const;

    Channel* channels_ = nullptr;  // one for each channel that the instance can put out
};

}  // namespace nuv
