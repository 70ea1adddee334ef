// The volume block's second place in the chain: in the output tail, on a stereo signal that has
// been blended with its virtualized self.
#pragma once

#include "postproc/base/output_levels.h"
#include "postproc/leveling/volume/volume_block.h"

namespace nuv {

class LateVolume : public Stage {
public:
    void reset(const InstanceConfig&) { gains_ = 0; }

    // By how much higher than otherwise the tail must set the reference of its levels.
    static float reference(const Block& block);

    // Leaves the levels relative to their usual reference. The volume block does not see
    // `hidden_gains`, which the signal has already.
    void process(Block& block, OutputLevels& output, VolumeBlock& volume,
                 const BandVector& hidden_gains);

private:
    void add_to_all(OutputLevels& output) const;

    BandVector gains_;  // of the last block that it ran in
};

}  // namespace nuv
