// Lowers the other channel groups while there is dialogue in the centre.
#pragma once

#include "postproc/leveling/bands/channel_groups.h"
#include "postproc/leveling/dialogue/boost.h"

namespace nuv {

// Its levels and gains are held at a quarter of their size.
class Ducking {
public:
    // In every block, before the gains. `dialogue_levels` are the boosted peaks of the centre.
    void listen(const DialogueBands& centre, const BandVector& dialogue_levels, float front_speech,
                const DuckingTuning& tuning);

    // The gains for full ducking of the front or the surround group, whose levels are given.
    BandVector gains(unsigned group, const BandVector& levels, const DialogueBands& centre,
                     const DuckingTuning& tuning);

private:
    static constexpr float kStartLevel = db_to_level(-15);

    struct Group {
        BandVector background = kStartLevel;  // its level between the words
        BandVector goal;
        BandVector steps;  // whole numbers, 0 or less: the gain moves by one per block
    };

    std::array<Group, kChannelGroups - 1> groups_;
    BandVector dialogue_ = kStartLevel;
    float lasting_speech_ = 0;
    float centre_dominance_ = 0;  // how much more like speech the centre is than the front
    bool has_dialogue_ = false;   // in this block
};

}  // namespace nuv
