// What a row of scalar_params.h is made of: where a value is kept, how a setter's argument becomes
// the stored value, and the row itself.
#pragma once

#include <algorithm>
#include <string_view>

#include "postproc/base/instance_config.h"
#include "postproc/base/params.h"

namespace nuv {

// ---- Where a value is kept ----

// A path of members from `Params` down to one value.
template <auto... Members>
struct Field {
    template <class Visit>
    static void each(Params& params, Visit visit)
    {
        visit((params.*....*Members));
    }
};

template <auto... Members>
inline constexpr Field<Members...> field{};

// One argument that is kept in two places.
template <class First, class Second>
struct Fields {
    template <class Visit>
    static void each(Params& params, Visit visit)
    {
        First::each(params, visit);
        Second::each(params, visit);
    }
};

// ---- How an argument becomes the stored value ----

template <class T>
constexpr T as_given(T value)
{
    return value;
}

constexpr float sixteenths(int32_t amount)
{
    return static_cast<float>(amount) / 16;
}

constexpr float fraction_of_256(int32_t value)
{
    return static_cast<float>(value) / 256;
}

// Clamped to `low`..`high`, both included, and then converted.
template <class T, auto Convert = as_given<T>>
struct Clamped {
    using Argument = T;
    T low;
    T high;

    constexpr T clamp(T value) const { return std::clamp(value, low, high); }
    constexpr auto store(T value) const { return Convert(clamp(value)); }
};

// Any non-zero argument is on.
struct Switch {
    using Argument = int32_t;
    constexpr bool store(int32_t enable) const { return enable != 0; }
};

// The argument itself; any non-zero value counts as on.
template <class T>
struct AsGiven {
    using Argument = T;
    constexpr T store(T value) const { return value; }
};

// 0..last; a call with a larger value is ignored.
struct UpTo {
    using Argument = uint32_t;
    uint32_t last;

    constexpr bool accepts(uint32_t mode, const InstanceConfig&) const { return mode <= last; }
    constexpr uint32_t store(uint32_t mode) const { return mode; }
};

// 0..last; a larger value stores 0.
struct UpToOrOff {
    using Argument = uint32_t;
    uint32_t last;

    constexpr uint32_t store(uint32_t mode) const { return mode <= last ? mode : 0; }
};

// Basic for 1, advanced for any other value.
struct VirtualizerModeOf {
    using Argument = int32_t;
    constexpr VirtualizerMode store(int32_t mode) const
    {
        return mode == static_cast<int32_t>(VirtualizerMode::basic) ? VirtualizerMode::basic
                                                                    : VirtualizerMode::advanced;
    }
};

// An analysis band of the instance: 0..19, or 0..18 at 32 kHz.
struct AnalysisBand {
    using Argument = uint32_t;
    constexpr uint32_t store(uint32_t band) const { return band; }
    uint32_t store(uint32_t band, const InstanceConfig& config) const
    {
        return std::min(band, config.rate->band_count - 1);
    }
};

// A channel of the instance; a call with one at or above max_channels is ignored.
struct InstanceChannel {
    using Argument = uint32_t;
    constexpr bool accepts(uint32_t channel, const InstanceConfig& config) const
    {
        return channel < config.max_channels;
    }
    constexpr uint32_t store(uint32_t channel) const { return channel; }
};

// A switch that only an instance with the output tail keeps; elsewhere the call is ignored.
struct TailSwitch : Switch {
    bool accepts(int32_t, const InstanceConfig& config) const { return config.has_tail(); }
};

// ---- A row ----

template <class Place, class Conversion>
struct ScalarParam {
    using Argument = typename Conversion::Argument;

    std::string_view stem;  // of the setter's name, nuv_tvox_<stem>_set
    Place field;
    ParamGroup group;
    Conversion convert;
    Argument fallback;      // the default, in the setter's units
    std::string_view code;  // the wrapper's parameter code; empty for none
};

// Makes a row. (A deduction guide would do as well, but GCC 12 then keeps the row in writable
// memory.)
template <class Place, class Conversion>
constexpr ScalarParam<Place, Conversion> scalar_param(std::string_view stem, Place field,
                                                      ParamGroup group, Conversion convert,
                                                      typename Conversion::Argument fallback,
                                                      std::string_view code)
{
    return {stem, field, group, convert, fallback, code};
}

template <const auto&... Rows>
struct ScalarParamList {
    template <class Visit>
    static constexpr void each(Visit visit)
    {
        (visit(Rows), ...);
    }
};

// The value that a row's setter stores for `value`, on any instance.
template <class Row>
constexpr auto stored_value(const Row& row, typename Row::Argument value)
{
    return row.convert.store(value);
}

}  // namespace nuv
