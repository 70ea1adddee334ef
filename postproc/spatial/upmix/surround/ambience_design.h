// Our own design of the ambience mixes of all sets but F5 and P2, worked out at compile time.
//
// A set borrows each of its rows from F5 or P2. One gain on the rows that an onset turns down is
// then tuned until the two matrices have the correlation that the set calls for.
#pragma once

#include <initializer_list>
#include <utility>

#include "common/const_math.h"
#include "postproc/spatial/upmix/surround/ambience_tables.h"

namespace nuv {

// The speakers of a set, in the order of its rows.
enum class RowGroup {
    front,
    front_with_centre,
    surrounds,
    backs,
    heights,
    // When the input is itself a surround pair, an onset leaves it where it is.
    held_sides,
    held_backs,
};

class AmbienceDesign {
public:
    // Takes the first `signals` columns of the rows of `f5` and `p2`.
    constexpr AmbienceDesign(std::initializer_list<RowGroup> groups, unsigned signals,
                             const AmbienceMix& f5, const AmbienceMix& p2)
        : signals_(signals)
    {
        for (const RowGroup group : groups) add(group, f5, p2);
    }

    constexpr unsigned rows() const { return count_; }

    constexpr AmbienceMix tuned_to(float correlation) const
    {
        const double balance = balance_for(correlation);
        const Sums sums = balanced_sums(balance);
        const double steady_scale = zep::ct::sqrt(2 / sums.steady);
        const double transient_scale = zep::ct::sqrt(2 / sums.transient);

        AmbienceMix mix{signals_, correlation, {}, {}};
        for (unsigned index = 0; index < count_; ++index) {
            const Row& row = rows_[index];
            const double gain = row.ducks ? balance : 1;
            for (unsigned signal = 0; signal < signals_; ++signal) {
                mix.steady[index][signal] =
                    static_cast<float>(row.steady[signal] * gain * steady_scale);
                mix.transient[index][signal] =
                    static_cast<float>(row.transient[signal] * gain * transient_scale);
            }
        }
        return mix;
    }

private:
    using Gains = std::array<double, kMaxAmbienceSignals>;

    struct Row {
        Gains steady{};
        Gains transient{};
        bool ducks = false;  // at an onset
    };

    struct Sums {
        double steady = 0;  // of squares
        double transient = 0;
        double products = 0;
    };

    static constexpr unsigned kF5Left = 0, kF5Centre = 1, kF5Right = 2, kF5Surrounds = 3;
    static constexpr unsigned kP2Heights = 2;
    static constexpr unsigned kFirstDecorrelated = kExtractedSignals;
    static constexpr unsigned kLastDecorrelated = kMaxAmbienceSignals - 1;

    // Puts the heights 2 dB below the surrounds, as P2 has them below its ear-level pair.
    static constexpr double kHeightGain = 0.885;
    // What an onset adds to the rows of P2 that do not duck.
    static constexpr double kOnsetLift = 1.25;

    static constexpr Row borrow(const AmbienceMix& mix, unsigned index, double gain = 1)
    {
        Row row;
        for (unsigned signal = 0; signal < kMaxAmbienceSignals; ++signal) {
            row.steady[signal] = mix.steady[index][signal] * gain;
            row.transient[signal] = mix.transient[index][signal] * gain;
        }
        return row;
    }

    static constexpr Row ducking(Row row)
    {
        row.ducks = true;
        return row;
    }

    static constexpr Row held(Row row)
    {
        for (unsigned signal = 0; signal < kMaxAmbienceSignals; ++signal) {
            row.transient[signal] = row.steady[signal] * kOnsetLift;
        }
        return row;
    }

    // Another mix of the decorrelated signals, so that the backs do not repeat the sides, and none
    // of them at an onset.
    static constexpr Row remixed(Row row)
    {
        std::swap(row.steady[kFirstDecorrelated], row.steady[kLastDecorrelated]);
        row.steady[kFirstDecorrelated + 1] *= -1;
        row.transient = {row.transient[0], row.transient[1]};
        return row;
    }

    // A surround input is not matrix-encoded, so nothing of the other side has to cancel.
    static constexpr Row in_phase(Row row)
    {
        for (unsigned signal = 0; signal < kExtractedSignals; ++signal) {
            row.steady[signal] = zep::ct::abs(row.steady[signal]);
        }
        return row;
    }

    constexpr void add(RowGroup group, const AmbienceMix& f5, const AmbienceMix& p2)
    {
        for (const unsigned side : {0u, 1u}) {
            if (group == RowGroup::front_with_centre && side == 1) add(borrow(f5, kF5Centre));
            const Row front = borrow(f5, side == 0 ? kF5Left : kF5Right);
            const Row surround = borrow(f5, kF5Surrounds + side);
            switch (group) {
                case RowGroup::front:
                case RowGroup::front_with_centre: add(front); break;
                case RowGroup::surrounds: add(ducking(surround)); break;
                case RowGroup::backs: add(ducking(remixed(surround))); break;
                case RowGroup::heights:
                    add(ducking(borrow(p2, kP2Heights + side, kHeightGain)));
                    break;
                case RowGroup::held_sides: add(held(front)); break;
                case RowGroup::held_backs: add(held(in_phase(surround))); break;
            }
        }
    }

    constexpr void add(const Row& row)
    {
        rows_[count_++] = row;
        Sums& sums = row.ducks ? ducking_ : staying_;
        for (unsigned signal = 0; signal < signals_; ++signal) {
            sums.steady += row.steady[signal] * row.steady[signal];
            sums.transient += row.transient[signal] * row.transient[signal];
            sums.products += row.steady[signal] * row.transient[signal];
        }
    }

    constexpr Sums balanced_sums(double balance) const
    {
        const double share = balance * balance;
        return {staying_.steady + share * ducking_.steady,
                staying_.transient + share * ducking_.transient,
                staying_.products + share * ducking_.products};
    }

    constexpr double correlation_at(double balance) const
    {
        const Sums sums = balanced_sums(balance);
        return sums.products / zep::ct::sqrt(sums.steady * sums.transient);
    }

    // The correlation falls as the ducking rows grow, until they outweigh the others by far.
    constexpr double balance_for(double correlation) const
    {
        constexpr double kLargestBalance = 1.5;
        double low = 0;
        double high = kLargestBalance;
        for (int halving = 0; halving < 32; ++halving) {
            const double middle = (low + high) / 2;
            (correlation_at(middle) > correlation ? low : high) = middle;
        }
        return low;
    }

    unsigned signals_;
    unsigned count_ = 0;
    std::array<Row, kMaxSurroundRows> rows_{};
    Sums staying_;
    Sums ducking_;
};

}  // namespace nuv
