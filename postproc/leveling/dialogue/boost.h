// The boost of the bands in which dialogue stands above the background.
#pragma once

#include "postproc/leveling/dialogue/tuning.h"

namespace nuv {

// What is known of the centre group in one block. All but `speech` are levels.
struct DialogueBands {
    unsigned count;
    const BandVector& momentary;
    const BandVector& levels;  // tracked
    const BandVector& floor;
    BandVector thresholds;  // above which a band is taken for dialogue
    float speech;           // -1 to 1
};

// 6 dB above the floor; lower when speech is likely, and higher when it is not.
BandVector dialogue_thresholds(const BandVector& levels, const BandVector& floor, float speech,
                               unsigned band_count);

// Both kinds of boost come limited to `cap` and smoothed across the bands.
class DialogueBoost {
public:
    // In every block, before the boost.
    void track_peaks(const DialogueBands& bands, const BoostTuning& tuning);
    const BandVector& peaks() const { return peaks_; }

    // Compresses quiet dialogue upwards.
    BandVector by_curves(const DialogueBands& bands, const AmountCurves& curves, float cap,
                         const BoostTuning& tuning);
    // Up to 12 dB, by how far a band is clear of the floor, while there is speech.
    BandVector by_clearance(const DialogueBands& bands, bool is_speech, float cap,
                            const BoostTuning& tuning);

private:
    void decay(const DialogueBands& bands, const BandVector& depth, float longest_hold,
               const BoostTuning& tuning);

    BandVector peaks_ = db_to_level(-30);  // of the dialogue
    BandVector boost_;
    BandVector hold_;  // blocks: counts up during dialogue and slows the decay after it
};

}  // namespace nuv
