/*
 * Moves a pair's virtual angle between the real speaker angle and a nominal one without designing
 * a new filter for each position. Thirteen grid angles have their filters designed on first use
 * and stored in the grid. Steering selects a position, and the filters on either side are blended.
 * A new span discards the stored filters, but leaves the smoothed energies running.
 */
#include "postproc/spatial/virtualizer/speaker/angle_grid.h"

namespace nuv {
namespace {

constexpr std::array<int32_t, kGridAngles> kGridSteps{0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 15, 17};

// A grid set to a span, with what it takes to design its filters.
class GridFilters {
public:
    GridFilters(nuv_tvox_angle_filter_grid& grid, const RateConfig& rate, AngleSpan span,
                const LowFrequencyExponents* exponents)
        : grid_(grid), rate_(rate), exponents_(exponents)
    {
        // The span alone tells whether stored filters still hold, so a grid belongs to one rate
        // and one set of exponents.
        if (grid.span == span) return;
        grid.span = span;
        for (unsigned index = 0; index < kGridAngles; ++index) {
            // Multiplies before dividing, as whole degrees would otherwise lose the fraction. From
            // 10 to 30 degrees the grid is 10, 11, 12, 13, 14, 15, 17, 18, 20, 22, 25, 27, 30. In
            // a narrow span neighbours can be equal.
            grid.angles[index] = span.speaker + kGridSteps[index] * (span.nominal - span.speaker) /
                                                    kGridSteps.back();
            grid.filters[index].reset();
        }
    }

    const nuv_tvox_angle_filter& at(unsigned index)
    {
        std::optional<nuv_tvox_angle_filter>& filter = grid_.filters[index];
        if (!filter) {
            filter = NUV_TVOX_PVT_angle_filter_design(
                rate_, {grid_.angles[index], grid_.span.speaker}, exponents_);
        }
        return *filter;
    }

    const nuv_tvox_angle_filter& steered(float steering)
    {
        constexpr unsigned kLast = kGridAngles - 1;
        // The square makes small steering values act gently: from 10 to 30 degrees, 0.5 gives 15
        // degrees, not 20.
        const float angle = degrees(0) + steering * steering * (degrees(kLast) - degrees(0));
        // Written as a negation so that NaN ends here too. So does a span of zero width, which
        // would otherwise divide by zero below.
        if (!(angle < degrees(kLast))) return at(kLast);

        // Searching from above steps over the empty intervals of a narrow span.
        unsigned below = kLast - 1;
        while (below > 0 && degrees(below) > angle) --below;
        // The search stops at the highest angle not above the target, so the next one is larger
        // and the divisor positive. On that same grid, 19 degrees lies halfway between 18 and 20.
        return between(at(below), at(below + 1),
                       (angle - degrees(below)) / (degrees(below + 1) - degrees(below)));
    }

private:
    float degrees(unsigned index) const { return static_cast<float>(grid_.angles[index]); }

    const nuv_tvox_angle_filter& between(const nuv_tvox_angle_filter& from,
                                         const nuv_tvox_angle_filter& to, float share)
    {
        nuv_tvox_angle_filter& result = grid_.interpolated;
        // The copy also brings the bin and band counts, which depend on the speaker angle and are
        // thus equal across the grid. The next blend overwrites this result.
        result = from;
        for (unsigned bin = 0; bin < kHybridSlotStride; ++bin) {
            result.matrix.direct[bin] += (to.matrix.direct[bin] - from.matrix.direct[bin]) * share;
            result.matrix.cross[bin] += (to.matrix.cross[bin] - from.matrix.cross[bin]) * share;
        }
        return result;
    }

    nuv_tvox_angle_filter_grid& grid_;
    const RateConfig& rate_;
    const LowFrequencyExponents* exponents_;
};

}  // namespace

// Designs all the filters ahead of time, so that later calls with the same span only blend.
// Without it, a call designs the one or two filters it needs.
void prepare_angle_grid(nuv_tvox_angle_filter_grid& grid, const RateConfig& rate, AngleSpan span,
                        const LowFrequencyExponents* exponents)
{
    GridFilters filters(grid, rate, span, exponents);
    for (unsigned index = 0; index < kGridAngles; ++index) filters.at(index);
}

void NUV_TVOX_PVT_angle_filter_interpolate(nuv_tvox_angle_filter_grid& grid,
                                           const ChannelPair& pair, const RateConfig& rate,
                                           AngleSpan span, const LowFrequencyExponents* exponents,
                                           float steering)
{
    GridFilters filters(grid, rate, span, exponents);
    NUV_TVOX_PVT_angle_filter_apply(grid.state, pair, filters.steered(steering), rate);
}

}  // namespace nuv
