// Which paths a block takes through the chain, decided once before its first stage.
#pragma once

#include "postproc/base/layout.h"

namespace nuv {

// Where the volume block (leveler, modeler and intelligent equalizer) runs.
enum class VolumeMode {
    off,
    early,  // in the levelling stage, before the virtualizers
    late,   // in the output tail, after them
};

struct BlockPlan {
    unsigned input_channels = 0;
    // What the block is rendered to, ahead of the mix matrix.
    ChannelLayout processing_layout;

    // The input has surround channels, or an upmixer is enabled that can give it some. Without
    // that, neither of the next two is set.
    bool multichannel = false;
    bool headphone = false;
    bool speaker_virtualizer = false;
    bool advanced_headphone = false;
    bool advanced_speaker = false;  // set by the parameters alone, also without `multichannel`

    // Content analysis exists to steer by: the instance's own or the caller's.
    bool analysis_usable = false;
    bool any_steering = false;  // the binaural steering does not count
    // The analysis blends a virtualized stereo input with its unprocessed self: on headphones,
    // and on two speakers fed by the mix matrix.
    bool stereo_virtualizer_analysis = false;
    bool stereo_matrix_output = false;
    bool leveler_on_stereo_virtualizer = false;

    bool volume_block_active = false;
    VolumeMode volume_mode = VolumeMode::off;
    VolumeMode previous_volume_mode = VolumeMode::off;  // where the volume block last ran
    // The volume block has just moved from late to early, and the virtual bass still holds audio
    // that neither has levelled: the tail goes on applying its last gains.
    bool holds_late_gains = false;

    bool blends_advanced_speaker() const { return advanced_speaker && stereo_matrix_output; }
    bool needs_stereo_snapshot() const
    {
        return stereo_virtualizer_analysis || leveler_on_stereo_virtualizer ||
               blends_advanced_speaker();
    }
};

}  // namespace nuv
