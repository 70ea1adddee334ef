// Two-channel clips for the binaural model.
#pragma once

#include "tools/train/clips.h"

namespace train {

enum class Staging {
    head,      // one to three sources around a spherical head
    panned,    // the same, placed by level alone
    recorded,  // the stereo music of the corpus
};

// With both channels together at the RMS `target`.
Channels make_stereo(ClipMaker& maker, Staging staging, double target);

}  // namespace train
