// How often each loudness has occurred in the last four seconds of active programme.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nuv {

class LoudnessHistogram {
public:
    // Of the blocks offered until the steps add up to 0.5, the one with the most weight is entered.
    void offer(float loudness, float weight, float step);

    uint32_t entries() const { return entries_; }

    // The share of all weight that lies at `loudness`.
    float probability(float loudness) const;

private:
    static constexpr size_t kBins = 50;
    static constexpr size_t kMostEntries = 80;

    // A loudness is split between two neighbouring bins.
    struct Place {
        size_t bin = 0;
        float lower_share = 0;
        float upper_share = 0;
    };
    struct Entry {
        Place place;
        float weight = 0;
    };

    static Place place_of(float loudness);
    void add(const Place& place, float weight);
    void enter(const Entry& entry);

    std::array<float, kBins + 1> bins_{};
    float total_weight_ = 0;
    std::array<Entry, kMostEntries> ring_{};
    size_t oldest_ = 0;
    uint32_t entries_ = 0;

    float progress_ = 0;
    // The best block since the last entry; a weight of 0 before the first.
    float best_loudness_ = 0;
    float best_weight_ = 0;
};

}  // namespace nuv
