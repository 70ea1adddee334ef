// The signal path of the QMF synthesis.
#include <algorithm>

#include "dsp/cplx.h"
#include "dsp/filterbank/polyphase.h"
#include "dsp/filterbank/qmf_bank.h"
#include "dsp/groups.h"
#include "zepdec/dsp/dct.h"

namespace tqs {
namespace {

// modulated(V{}, phase) returns the slot's modulated signal from that phase on.
template <class Shape, class Modulated>
ZEP_INLINE void window_slot(QmfBank& bank, float* out, float gain, Modulated modulated)
{
    const size_t bands = Shape::bands(bank);
    const float* prototype = bank.prototype;
    float* history = bank.history;
    for_each_group(bands, [&]<class V>(V, size_t phase) {
        // Each phase has its own 2P - 1 partial sums in `history`, so the groups do not depend on
        // each other.
        const V samples =
            overlap_add<Shape::kSegments>(history, phase, modulated(V{}, phase),
                                          Shape::template taps<V>(prototype, bands, phase));
        // The gain touches the finished samples, not the stored sums, so calls with different
        // gains can follow one another without leaving a wrongly scaled tail.
        simd::store(out + phase, samples * gain);
    });
}

}  // namespace

void qmf_synthesise(QmfBank& bank, float* out, const tqs_cplx* const* in, float gain)
{
    // The first M scratch values receive the transformed slot, the next M are work space for the
    // modulation.
    tqs_cplx* transformed = bank.scratch;
    const auto twiddled = [transformed, table = bank.window_twiddles]<class V>(V, size_t phase) {
        // The table holds half the sine and half the cosine; we need cosine - j sine.
        const auto twiddles = Planar<V>::load_twiddles(table, phase).template turned<3>();
        // Real parts feed the even segments and imaginary parts the odd ones, the same split that
        // the analysis makes.
        const Planar<V> half = Planar<V>::load(transformed + phase) * twiddles;
        // Doubling makes up for the halved table entries.
        return Folded<V>{half.re + half.re, half.im + half.im};
    };
    with_shape(bank, [&]<class Shape>(Shape) {
        for (size_t slot = 0; slot < bank.slots; ++slot) {
            tqs_inverseModulationComplex(in[slot], transformed, transformed + bank.bands,
                                         bank.bands, bank.flavour, bank.flavour_twiddles,
                                         bank.pair);
            // `twiddled` reads the scratch while the window runs, so the modulation of this slot
            // has to be finished first.
            window_slot<Shape>(bank, out + slot * bank.bands, gain, twiddled);
        }
    });
}

void qmf_synthesise_real(QmfBank& bank, float* out, const float* in)
{
    // The real path uses just 2M floats of the scratch: M for the even signal, M for the odd.
    float* even = floats(bank.scratch);
    float* odd = even + bank.bands;
    const auto halves = [=]<class V>(V, size_t phase) {
        return Folded<V>{simd::load<V>(even + phase), simd::load<V>(odd + phase)};
    };
    with_shape(bank, [&]<class Shape>(Shape) {
        for (size_t slot = 0; slot < bank.slots; ++slot) {
            // The modulation is handed writable buffers, so it gets a copy and the caller's input
            // stays intact.
            std::copy_n(in + slot * bank.slot_increment, bank.bands, even);
            tqs_inverseModulationReal(even, odd, bank.bands, bank.half_pair, bank.dct_table);
            // The gain is fixed at 2 here; only the complex path lets its caller choose.
            window_slot<Shape>(bank, out + slot * bank.bands, kQmfSynthesisGain, halves);
        }
    });
}

}  // namespace tqs
