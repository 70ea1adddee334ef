#include "zepdec/dsp/library.h"

#include "common/const_math.h"

namespace tqs {
namespace {

constexpr int kFractionBits = 15;

// The factor of the half power that one field of the argument's bits contributes.
template <int LowestBit, int Width>
float half_power_of_field(int32_t x)
{
    static constexpr auto kPowers = zep::ct::table<float, 1 << Width>([](int field) {
        return zep::ct::exp2(-static_cast<double>(field << LowestBit) / (1 << kFractionBits));
    });
    return kPowers[(static_cast<uint32_t>(x) >> LowestBit) % kPowers.size()];
}

}  // namespace
}  // namespace tqs

int32_t TQS_dsplib_init()
{
    return 0;
}

float TQS_Lpow05I16(int32_t x)
{
    using tqs::half_power_of_field;
    // The order of the products is part of the result.
    return half_power_of_field<3, 4>(x) *
           ((half_power_of_field<0, 3>(x) * half_power_of_field<7, 4>(x)) *
            half_power_of_field<11, 4>(x));
}

void TQS_time_reset(tqs_ticks* ticks)
{
    *ticks = 0;
}

tqs_ticks TQS_time_add(tqs_ticks a, tqs_ticks b)
{
    return a + b;
}

tqs_ticks TQS_time_sub(tqs_ticks a, tqs_ticks b)
{
    return a - b;
}

double TQS_time_div(tqs_ticks ticks, uint32_t divisor)
{
    return static_cast<double>(ticks) / divisor;
}

int32_t TQS_time_lt(tqs_ticks a, tqs_ticks b)
{
    return a < b ? 1 : 0;
}

void TQS_time_init(void*) {}

void TQS_time_end() {}
