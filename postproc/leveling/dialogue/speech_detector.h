// Tells speech from other sound by how fast its spectrum changes: a tenth of a second of it is
// nothing like the tenth before.
#pragma once

#include "postproc/leveling/dialogue/tuning.h"

namespace nuv {

class SpeechDetector {
public:
    // Takes one block's band levels. Returns from -1 for a steady sound to 1 for speech.
    float update(const BandVector& levels, const DialogueTuning& tuning, unsigned band_count);

private:
    float spectral_change(const BandVector& powers, unsigned length);
    float mean_change(float change, unsigned length);

    std::array<BandVector, kMostSpectrumBlocks> powers_{};
    std::array<BandVector, kMostSpectrumBlocks> spectra_{};  // the sums of powers_ as they were
    unsigned spectrum_position_ = 0;

    std::array<float, kSpectraPerChangeWindow * kMostSpectrumBlocks> changes_{};
    unsigned change_position_ = 0;
    float lap_sum_ = 0;  // of the changes written since position 0
    float window_sum_ = 0;

    float speech_ = 0;
};

// Turns a confidence into a decision. The surer it has been of one, the more it takes to change.
class SpeechGate {
public:
    bool update(float confidence);

private:
    bool is_open_ = false;
    float doubt_ = 0.5f;  // about the present decision
};

}  // namespace nuv
