// The ring that holds the last frames' values of a group of features, and its statistics.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "common/const_math.h"
#include "common/ring_position.h"

namespace nuv {

inline constexpr unsigned kMiWindowFrames = 32;
inline constexpr unsigned kMiShortWindowFrames = 8;
// Frames from one feature vector to the next.
inline constexpr unsigned kMiHop = 2;

template <size_t Width>
using MiRow = std::array<float, Width>;

template <size_t Width>
struct Moments {
    MiRow<Width> mean{};
    MiRow<Width> deviation{};
};

// Per column of the rows row_at(0) .. row_at(Rows - 1). `scale` is 1 / the sum of the weights.
template <size_t Rows, class RowAt>
auto weighted_moments(const std::array<float, Rows>& weights, float scale, RowAt row_at)
{
    constexpr size_t kWidth = sizeof(row_at(0)) / sizeof(float);
    MiRow<kWidth> mean{};
    for (size_t i = 0; i < Rows; ++i) {
        const auto& row = row_at(i);
        for (size_t column = 0; column < kWidth; ++column) mean[column] += weights[i] * row[column];
    }
    for (float& value : mean) value *= scale;

    MiRow<kWidth> deviation{};
    for (size_t i = 0; i < Rows; ++i) {
        const auto& row = row_at(i);
        for (size_t column = 0; column < kWidth; ++column) {
            const float distance = row[column] - mean[column];
            deviation[column] += weights[i] * (distance * distance);
        }
    }
    for (float& value : deviation) value = std::sqrt(scale * value);
    return Moments<kWidth>{mean, deviation};
}

template <size_t Rows, class RowAt>
auto plain_moments(RowAt row_at)
{
    static constexpr auto kOnes = zep::ct::table<float, Rows>([](int) { return 1; });
    return weighted_moments(kOnes, 1.0f / Rows, row_at);
}

template <size_t Width>
struct WindowStatistics {
    MiRow<Width> mean;
    MiRow<Width> deviation;
    MiRow<Width> short_deviation;  // of the newest rows

    void scale(float factor, size_t first_column = 0, size_t end_column = Width)
    {
        for (size_t column = first_column; column < end_column; ++column) {
            mean[column] *= factor;
            deviation[column] *= factor;
            short_deviation[column] *= factor;
        }
    }
};

// From 0.5 for the oldest row to 1 for the newest.
inline constexpr auto kMiLongWindow = zep::ct::table<float, kMiWindowFrames>(
    [](int i) { return 0.75 - 0.25 * zep::ct::cos_pi(i / (kMiWindowFrames - 1.0)); });
inline constexpr float kMiLongWindowScale = 1.0f / 24;

// row_at(0) is the oldest of kMiWindowFrames rows.
template <class RowAt>
auto window_statistics(RowAt row_at)
{
    const auto whole = weighted_moments(kMiLongWindow, kMiLongWindowScale, row_at);
    const auto recent = plain_moments<kMiShortWindowFrames>([&](size_t i) -> decltype(auto) {
        return row_at(i + (kMiWindowFrames - kMiShortWindowFrames));
    });
    return WindowStatistics<sizeof(whole.mean) / sizeof(float)>{whole.mean, whole.deviation,
                                                                recent.deviation};
}

template <size_t Width, unsigned Frames = kMiWindowFrames>
class MiHistory {
public:
    using Row = MiRow<Width>;

    // The window starts out with `silent_rows` rows of zeros.
    void reset(unsigned silent_rows)
    {
        rows_ = {};
        next_ = silent_rows % Frames;
        mirror_due_ = silent_rows <= Frames / 2;
    }

    void push(const Row& row)
    {
        rows_[next_] = row;
        next_ = zep::ring_next(next_, Frames);
        if (next_ == 0 && mirror_due_) mirror();
    }

    // Row 0 is the oldest.
    const Row& operator[](size_t index) const
    {
        return rows_[zep::ring_add(size_t{next_}, index, Frames)];
    }
    const Row& newest() const { return (*this)[Frames - 1]; }

    WindowStatistics<Width> statistics() const
    {
        return window_statistics([this](size_t i) -> const Row& { return (*this)[i]; });
    }

    // Of the differences between neighbours among the columns from `First` on.
    template <size_t First = 0>
    WindowStatistics<Width - First - 1> step_statistics() const
    {
        return window_statistics([this](size_t i) {
            const Row& row = (*this)[i];
            MiRow<Width - First - 1> steps;
            for (size_t j = First; j + 1 < Width; ++j) steps[j - First] = row[j + 1] - row[j];
            return steps;
        });
    }

    // One value of each row, oldest first.
    template <class Pick>
    std::array<float, Frames> series(Pick pick) const
    {
        std::array<float, Frames> values;
        for (size_t i = 0; i < Frames; ++i) values[i] = pick((*this)[i]);
        return values;
    }

    std::array<float, Frames> column(size_t index) const
    {
        return series([index](const Row& row) { return row[index]; });
    }

private:
    // A first window whose newer half is real gets the mirror image of that half as its past.
    void mirror()
    {
        for (unsigned i = kMiHop; i < Frames / 2; ++i) rows_[i] = rows_[Frames - 1 - i];
        mirror_due_ = false;
    }

    std::array<Row, Frames> rows_{};
    unsigned next_ = 0;
    bool mirror_due_ = false;
};

}  // namespace nuv
