// Plays frames through the object decoder and collects PCM, whichever domain it works in.
#pragma once

#include <vector>

#include "tests/support/guarded_memory.h"
#include "tests/support/object_rig.h"
#include "zepdec/dsp/qmf.h"

namespace test {

inline constexpr size_t kFrame = omc::kJocFrameSamples;
inline constexpr size_t kObjectDelay = 1217;

inline constexpr ObjectPath kObjectPaths[] = {ObjectPath::pcm, ObjectPath::qmf,
                                              ObjectPath::rendered};

// A different noise in every channel.
Channels noise_bed(size_t channel_count, size_t frame_count);

// Objects that are copies of the given downmix channels.
Bytes joc_copies(const std::vector<int>& channels, int counter);

class ObjectPlayer {
public:
    // `source` is the bed: L, R, C, LFE, Ls, Rs, Lrs, Rrs.
    ObjectPlayer(ObjectPath path, Channels source);

    // Appends to `pcm` what the next frame of the source gives.
    ObjectReport play(ObjectInput input);

    // What an output channel has for a frame of the source. It is complete one frame later.
    std::span<const float> heard(size_t channel, size_t frame) const;
    std::span<const float> sent(size_t channel, size_t frame) const;
    // How far, in dB, that is from `gain` times a channel of the source.
    double error_db(size_t channel, size_t source_channel, size_t frame, double gain = 1) const;
    // The output as it came with a frame.
    std::span<const float> came_with(size_t channel, size_t frame) const;

    ObjectRig rig;
    Channels bed;
    Channels pcm;

private:
    void collect(size_t channel, uint32_t blocks);

    size_t position_ = 0;
    std::vector<GuardedMemory> bank_memory_;
    std::vector<tqs_qmf_synthesis_ctx*> banks_;
};

}  // namespace test
