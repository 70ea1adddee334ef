// Features of the level of the wide bands and of its course over time.
#pragma once

#include "postproc/leveling/content/features/band_split.h"
#include "postproc/leveling/content/features/feature_vector.h"
#include "postproc/leveling/content/features/frame.h"
#include "postproc/leveling/content/features/rhythm.h"

namespace nuv {

class BandEnergyFeatures {
public:
    void reset(unsigned silent_rows);
    void add(const MiSpectrum& spectrum, const MiBandSplit& split);
    // Moves the long envelopes on by a hop.
    void summarise(MiMainVector& out, MiScratch& scratch);

    // The total magnitude of the window's average frame; never 0.
    float mean_total() const;

private:
    // The columns of the history. Shares are magnitudes relative to the total.
    enum : size_t {
        kLevel,
        kTotal,
        kBassShare,
        kBassLevel,
        kShares,
        kMagnitudes = kShares + kMiWideBands,
        kColumns = kMagnitudes + kMiWideBands,
    };
    using Row = MiRow<kColumns>;

    struct EventEnvelope {
        MiEnvelope values{};
        MiEnvelopeLead lead;

        void advance();
    };

    void summarise_levels(MiMainVector& out, MiScratch& scratch) const;
    void summarise_beat(MiMainVector& out, MiScratch& scratch);
    void summarise_events(MiMainVector& out, MiScratch& scratch);

    MiHistory<kColumns> history_;
    // Where drums and cymbals show.
    MiEnvelope bass_{};
    MiEnvelope treble_{};
    // Where syllables show.
    EventEnvelope low_;
    EventEnvelope mid_;
};

}  // namespace nuv
