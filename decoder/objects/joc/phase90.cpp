#include "decoder/objects/joc/phase90.h"

#include <algorithm>
#include <array>

#include "common/carver.h"
#include "common/ring_position.h"
#include "dsp/simd.h"

namespace omc {
namespace {

// Band 0 holds negative frequencies as well as positive ones, which must turn the other way, so it
// takes a complex filter along time: a + jb leads and a - jb lags. The taps are symmetric; these
// are the first half and the centre.
constexpr uint32_t kBand0Order = 2 * kPhaseDelaySlots;
constexpr std::array<float, kPhaseDelaySlots + 1> ph90_band0_a{
    0.00139960402f, 0.00383915077f, 0.00751264254f, 0.0124193737f, 0.0183674283f, 0.0249701627f,
    0.0316790082f,  0.0378500037f,  0.0428341255f,  0.046075616f,  0.047200121f};
constexpr std::array<float, kPhaseDelaySlots + 1> ph90_band0_b{
    0.000624255044f, 0.00192346866f, 0.00426546484f, 0.00816830806f, 0.0143272011f, 0.0237598605f,
    0.037572328f,    0.0557756945f,  0.0756827667f,  0.0917247236f,  0.597937405f};

constexpr size_t kStaticBytes = 5568;

}  // namespace

struct ph90_ctx {
    alignas(zep::kBufferAlignment) tqs_cplx ring[kPhaseDelaySlots][kQmfBands];
    std::array<tqs_cplx, kBand0Order + kFrameSlots> band0;  // the history, then this call's input
    uint32_t oldest;                                        // slot of the ring
};
static_assert(sizeof(ph90_ctx) + zep::kBufferSlack <= kStaticBytes);

namespace {

// `inputs` is the last 21 values of band 0, oldest first.
tqs_cplx turn_band0(const tqs_cplx* inputs, float sign)
{
    tqs_cplx sum{};
    for (uint32_t tap = 0; tap <= kBand0Order; ++tap) {
        const uint32_t folded = std::min(tap, kBand0Order - tap);
        const float a = ph90_band0_a[folded];
        const float b = sign * ph90_band0_b[folded];
        sum.re += a * inputs[tap].re - b * inputs[tap].im;
        sum.im += a * inputs[tap].im + b * inputs[tap].re;
    }
    return {2 * sum.re, 2 * sum.im};
}

// Swaps a slot with the delayed one, which comes out multiplied by j * sign unless that is zero.
void exchange_slot(tqs_cplx* slot, tqs_cplx* delayed, float sign)
{
    for (uint32_t band = 0; band < kQmfBands; band += simd::kLanes / 2) {
        const simd::f32v old = simd::load(delayed + band);
        simd::store(delayed + band, simd::load(slot + band));
        simd::store(slot + band, sign == 0 ? old : simd::times_j(old) * sign);
    }
}

}  // namespace

void zep_omc_int_ph90_qmf_query_mem(size_t& static_size, size_t& scratch_size)
{
    static_size = kStaticBytes;
    scratch_size = 0;
}

void zep_omc_int_ph90_qmf_init(ph90_ctx*& handle, void* memory)
{
    handle = zep::Carver(memory).take<ph90_ctx>();
}

void zep_omc_int_ph90_qmf_process(ph90_ctx& filter, QmfChannel slots, uint32_t count,
                                  PhaseTurn turn)
{
    const auto sign = static_cast<float>(turn);
    for (uint32_t i = 0; i < count; ++i) {
        filter.band0[kBand0Order + i] = slots[i][0];
        exchange_slot(slots[i], filter.ring[filter.oldest], sign);
        filter.oldest = zep::ring_next(filter.oldest, kPhaseDelaySlots);
        if (turn != PhaseTurn::none) slots[i][0] = turn_band0(&filter.band0[i], sign);
    }
    std::shift_left(filter.band0.begin(), filter.band0.begin() + kBand0Order + count, count);
}

}  // namespace omc
