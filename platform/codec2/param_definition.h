// How a component declares a parameter: its key, default, supported values and setter.
#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "codec2/param.h"

// A range, narrowed to a list when that is not empty.
struct C2FieldSupportedValues {
    int64_t min = std::numeric_limits<int64_t>::min();
    int64_t max = std::numeric_limits<int64_t>::max();
    std::vector<int64_t> list;

    static C2FieldSupportedValues any() { return {}; }
    static C2FieldSupportedValues inRange(int64_t min, int64_t max) { return {min, max, {}}; }
    static C2FieldSupportedValues oneOf(std::vector<int64_t> values)
    {
        const auto [min, max] = std::minmax_element(values.begin(), values.end());
        return {*min, *max, std::move(values)};
    }

    bool contains(int64_t number) const
    {
        return number >= min && number <= max &&
               (list.empty() || std::count(list.begin(), list.end(), number) > 0);
    }
};

// C2F(member, value).inRange(1, 8). A parameter has only one field here, so both are ignored.
#define C2F(param, field) C2FieldSupportedValues()

struct C2ParamDescriptor {
    std::string name;
    uint32_t index = 0;
    C2FieldSupportedValues supported;
};

// Says whether a requested value is taken; if not, the previous one stays.
using C2ParamSetter = bool (*)(const C2FieldSupportedValues& supported, int64_t requested);

namespace android {

template <class Param>
struct Setter {
    static bool StrictValueWithNoDeps(const C2FieldSupportedValues& supported, int64_t requested)
    {
        return supported.contains(requested);
    }
    static bool NonStrictValueWithNoDeps(const C2FieldSupportedValues&, int64_t) { return true; }
};

}  // namespace android

struct C2ParamDefinition {
    C2ParamDescriptor descriptor;
    std::shared_ptr<C2Param> current;
    C2ParamSetter setter = android::Setter<void>::StrictValueWithNoDeps;
};

// Builds a definition, and makes `member` share the parameter's current value.
template <class Param>
class DefineParam {
public:
    DefineParam(std::shared_ptr<Param>& member, const char* key) : mMember(member)
    {
        mDefinition.descriptor = {key, Param::PARAM_TYPE, {}};
    }

    // Takes ownership.
    DefineParam& withDefault(Param* initial)
    {
        mMember.reset(initial);
        mDefinition.current = mMember;
        return *this;
    }

    // Takes ownership.
    DefineParam& withConstValue(Param* constant)
    {
        return withDefault(constant).withFields(C2FieldSupportedValues::oneOf({constant->value}));
    }

    DefineParam& withFields(C2FieldSupportedValues supported)
    {
        mDefinition.descriptor.supported = std::move(supported);
        return *this;
    }

    DefineParam& withSetter(C2ParamSetter setter)
    {
        mDefinition.setter = setter;
        return *this;
    }

    C2ParamDefinition build() { return std::move(mDefinition); }

private:
    std::shared_ptr<Param>& mMember;
    C2ParamDefinition mDefinition;
};
