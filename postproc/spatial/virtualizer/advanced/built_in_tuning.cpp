// Fits the advanced virtualizer's built-in tables to the head model, by least squares.
#include "postproc/spatial/virtualizer/advanced/tuning.h"
#include "postproc/spatial/virtualizer/advanced/zones.h"
#include "postproc/spatial/virtualizer/model/head_model.h"

namespace nuv {
namespace {

// The ear's gain is fitted at these frequencies, and the responses join them by straight lines.
constexpr std::array<double, 12> kKnotHertz{100,  400,  700,  1000,  1600,  2500,
                                            4000, 6000, 8000, 10000, 12500, 16000};
constexpr size_t kResponses = kKnotHertz.size();
// The gains below 16 kHz hardly depend on the rate at which the head is evaluated.
constexpr double kFitRate = 48000;

// One fit for each knot, and one for the path around the head.
constexpr size_t kFits = kResponses + 1;

// The normal equations of all fits, which differ only in their right-hand sides.
class LeastSquares {
public:
    constexpr void add_point(const Basis& basis, const std::array<double, kFits>& targets)
    {
        double terms[kColumns];
        for (size_t i = 0; i < kColumns; ++i) {
            terms[i] = i < kBasisSize ? basis[i] : targets[i - kBasisSize];
        }
        for (size_t row = 0; row < kBasisSize; ++row) {
            for (size_t i = row; i < kColumns; ++i) rows_[row][i] += terms[row] * terms[i];
        }
    }

    // Elimination on the upper triangle: the matrix is symmetric and positive definite.
    constexpr std::array<Basis, kFits> solve()
    {
        for (size_t pivot = 0; pivot < kBasisSize; ++pivot) {
            for (size_t row = pivot + 1; row < kBasisSize; ++row) {
                const double share = rows_[pivot][row] / rows_[pivot][pivot];
                for (size_t i = row; i < kColumns; ++i) rows_[row][i] -= share * rows_[pivot][i];
            }
        }
        std::array<Basis, kFits> fits{};
        for (size_t fit = 0; fit < kFits; ++fit) {
            for (size_t row = kBasisSize; row-- > 0;) {
                double rest = rows_[row][kBasisSize + fit];
                for (size_t i = row + 1; i < kBasisSize; ++i) rest -= rows_[row][i] * fits[fit][i];
                fits[fit][row] = static_cast<float>(rest / rows_[row][row]);
            }
        }
        return fits;
    }

private:
    static constexpr size_t kColumns = kBasisSize + kFits;
    double rows_[kBasisSize][kColumns]{};
};

// Even steps in the lateral angle crowd the points at the ears, where the path is steepest.
constexpr std::array<Basis, kFits> fit_left_ear()
{
    LeastSquares equations;
    for (int lateral_degrees = -90; lateral_degrees <= 90; lateral_degrees += 15) {
        const double lateral = head::radians(lateral_degrees);
        for (int polar_degrees = 0; polar_degrees < 360; polar_degrees += 30) {
            const head::Direction source = head::direction(lateral, head::radians(polar_degrees));
            std::array<double, kFits> targets{};
            for (size_t knot = 0; knot < kResponses; ++knot) {
                targets[knot] = head::ear_gains(kFitRate, source, kKnotHertz[knot] / kFitRate).left;
            }
            targets[kResponses] = lateral < 0 ? (source.left - lateral) / 2 : 0;
            equations.add_point(
                NUV_TVOX_PVT_advvirt_direction_basis({static_cast<float>(source.front),
                                                      static_cast<float>(source.left),
                                                      static_cast<float>(source.up)}),
                targets);
        }
    }
    return equations.solve();
}

// Every basis function is either even or odd from left to right.
constexpr std::array<Basis, kFits> mirrored(std::array<Basis, kFits> fits)
{
    const Basis left = NUV_TVOX_PVT_advvirt_direction_basis({0.48f, 0.6f, 0.64f});
    const Basis right = NUV_TVOX_PVT_advvirt_direction_basis({0.48f, -0.6f, 0.64f});
    for (Basis& fit : fits) {
        for (size_t i = 0; i < kBasisSize; ++i) fit[i] = left[i] == right[i] ? fit[i] : -fit[i];
    }
    return fits;
}

constexpr std::array<Basis, kFits> kLeftEar = fit_left_ear();
constexpr std::array<Basis, kFits> kRightEar = mirrored(kLeftEar);

using Responses = std::array<SlotVector, kResponses>;

constexpr Responses knot_responses(double rate)
{
    Responses responses{};
    size_t below = 0;
    for (unsigned bin = 0; bin < kHybridBands; ++bin) {
        const double hertz = std::clamp(nuv_tvox_bin_centre_frequencies[bin] * rate,
                                        kKnotHertz.front(), kKnotHertz.back());
        while (hertz > kKnotHertz[below + 1]) ++below;
        const double share =
            (hertz - kKnotHertz[below]) / (kKnotHertz[below + 1] - kKnotHertz[below]);
        responses[below][bin].re = static_cast<float>(1 - share);
        responses[below + 1][bin].re = static_cast<float>(share);
    }
    return responses;
}

constexpr std::array<Responses, kRateFamilies> kKnotResponses{
    knot_responses(kBaseRates[0]), knot_responses(kBaseRates[1]), knot_responses(kBaseRates[2])};

constexpr nuv_tvox_advvirt_model make_model(size_t family, uint32_t settle_slots)
{
    constexpr float kHeadRadius = 0.0770874f;
    constexpr RoomGeometry kGeometry{{0.25f, 0.25f}, {0, 0, 0}, {0.400116f, 0.400116f, 0.400116f}};
    const auto ear = [family](const std::array<Basis, kFits>& fits) {
        return EarModel{{fits.data(), kResponses}, kKnotResponses[family], fits[kResponses]};
    };
    return {.sample_rate = kBaseRates[family],
            .settle_slots = settle_slots,
            .zones = derive_zones(kGeometry, room_values({})),
            .geometry = kGeometry,
            .ears = {ear(kLeftEar), ear(kRightEar)},
            .ear_offset = kHeadRadius,
            .path_scale = kHeadRadius};
}

// The room lasts 0.35 s and reaches 19 kHz.
constexpr std::array<nuv_tvox_advvirt_model, kRateFamilies> kModels{
    make_model(0, 263), make_model(1, 242), make_model(2, 175)};
constexpr std::array<nuv_tvox_advvirt_sections, kRateFamilies> kSections{
    {{.band_count = 64}, {.band_count = 68}, {.band_count = 77}}};

}  // namespace

nuv_tvox_advvirt_tuning built_in_tuning(const RateConfig& rate)
{
    return {&kSections[rate.family_index()], &kModels[rate.family_index()], nullptr};
}

}  // namespace nuv
