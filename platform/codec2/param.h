// Parameters. In the stand-in each holds one integer, and its index says which parameter it is.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

class C2Param {
public:
    virtual ~C2Param() = default;

    uint32_t index() const { return mIndex; }
    virtual int64_t number() const = 0;
    // False, and no change, when the parameter's type cannot hold the number.
    virtual bool setNumber(int64_t number) = 0;

    static std::unique_ptr<C2Param> Copy(const C2Param& param) { return param.clone(); }

protected:
    explicit C2Param(uint32_t index) : mIndex(index) {}
    C2Param(const C2Param&) = default;
    C2Param& operator=(const C2Param&) = default;

private:
    virtual std::unique_ptr<C2Param> clone() const = 0;

    uint32_t mIndex;
};

// Also serves a client that knows a parameter only by the index in its descriptor.
template <class T>
class C2ValueParam : public C2Param {
public:
    C2ValueParam(uint32_t index, T initial) : C2Param(index), value(initial) {}

    int64_t number() const override { return value; }

    bool setNumber(int64_t number) override
    {
        if (!std::in_range<T>(number)) return false;
        value = static_cast<T>(number);
        return true;
    }

    T value;

private:
    std::unique_ptr<C2Param> clone() const override
    {
        return std::make_unique<C2ValueParam>(*this);
    }
};

// An info describes the stream; a tuning changes how the component works.
struct C2Info {};
struct C2Tuning {};

template <class T>
struct C2SimpleValueStruct {
    using Value = T;
};

// A parameter of a port's only stream.
template <class Kind, class Struct, uint32_t CoreIndex>
struct C2StreamParam {
    using Value = typename Struct::Value;

    template <uint32_t PortBit>
    struct OnPort : C2ValueParam<Value> {
        static constexpr uint32_t PARAM_TYPE = CoreIndex | PortBit;
        explicit OnPort(unsigned /*stream*/ = 0, Value initial = 0)
            : C2ValueParam<Value>(PARAM_TYPE, initial)
        {
        }
    };
    using input = OnPort<1u << 16>;
    using output = OnPort<1u << 17>;
};

// A parameter of a whole port.
template <class Kind, class Struct, uint32_t CoreIndex>
struct C2PortParam {
    using Value = typename Struct::Value;

    template <uint32_t PortBit>
    struct OnPort : C2ValueParam<Value> {
        static constexpr uint32_t PARAM_TYPE = CoreIndex | PortBit;
        explicit OnPort(Value initial = 0) : C2ValueParam<Value>(PARAM_TYPE, initial) {}
    };
    using input = OnPort<1u << 18>;
    using output = OnPort<1u << 19>;
};

using C2Uint32Value = C2SimpleValueStruct<uint32_t>;
using C2StreamSampleRateInfo = C2StreamParam<C2Info, C2Uint32Value, 1>;
using C2StreamChannelCountInfo = C2StreamParam<C2Info, C2Uint32Value, 2>;
using C2StreamBitrateInfo = C2StreamParam<C2Info, C2Uint32Value, 3>;
using C2StreamMaxBufferSizeInfo = C2StreamParam<C2Info, C2Uint32Value, 4>;
using C2PortActualDelayTuning = C2PortParam<C2Tuning, C2Uint32Value, 5>;
using C2PortReferenceCountTuning = C2PortParam<C2Tuning, C2Uint32Value, 6>;
using C2PortPrivateBufferCountTuning = C2PortParam<C2Tuning, C2Uint32Value, 7>;
using C2PortTimeStretchTuning = C2PortParam<C2Tuning, C2Uint32Value, 8>;

inline constexpr const char* C2_PARAMKEY_SAMPLE_RATE = "raw.sample-rate";
inline constexpr const char* C2_PARAMKEY_CHANNEL_COUNT = "raw.channel-count";
inline constexpr const char* C2_PARAMKEY_BITRATE = "coded.bitrate";
inline constexpr const char* C2_PARAMKEY_INPUT_MAX_BUFFER_SIZE = "input.buffers.max-size";
inline constexpr const char* C2_PARAMKEY_OUTPUT_DELAY = "output.delay";
