// The signal path of the QMF analysis.
#include "common/ring_position.h"
#include "dsp/cplx.h"
#include "dsp/filterbank/polyphase.h"
#include "dsp/filterbank/qmf_bank.h"
#include "dsp/groups.h"
#include "zepdec/dsp/dct.h"

namespace tqs {
namespace {

// Takes one slot into the history. Both modulations want the folded signal backwards, so
// emit(index, values) receives it reversed: the even segments as real parts, the odd ones as
// imaginary parts.
template <class Shape, class Emit>
ZEP_INLINE void window_slot(QmfBank& bank, const float* in, Emit emit)
{
    const size_t bands = Shape::bands(bank);
    const float* prototype = bank.prototype;
    // The window takes its slot pointers from the ring position once, so the position must stay
    // put until every phase is filtered.
    const AnalysisWindow<Shape::kSegments> window(bank.history, bands, bank.ring_position);
    for_each_group(bands, [&]<class V>(V, size_t phase) {
        const Folded<V> sums = window.fold(phase, simd::load<V>(in + phase),
                                           Shape::template taps<V>(prototype, bands, phase));
        // Groups fill the output from its end. With 64 bands and four lanes, phase 0 goes to index
        // 63 and phases 0 to 3 are stored from index 60 on.
        emit(bands - simd::lanes<V> - phase, Planar<V>{sums.even, sums.odd}.reversed());
    });
    // The new position is the slot that `fold` has just overwritten, formerly the oldest and now
    // the newest.
    bank.ring_position = zep::ring_previous(bank.ring_position, Shape::kSegments - 1);
}

}  // namespace

void qmf_analyse(QmfBank& bank, tqs_cplx* const* out, const float* in)
{
    // The first M scratch values hold the twiddled signal, the next M the FFT's spectrum.
    tqs_cplx* twiddled = bank.scratch;
    // `index` already counts in reversed order, so table and destination advance together.
    const auto twiddle = [twiddled, table = bank.window_twiddles]<class V>(size_t index,
                                                                           Planar<V> values) {
        (values * Planar<V>::load_twiddles(table, index)).store(twiddled + index);
    };
    with_shape(bank, [&]<class Shape>(Shape) {
        for (size_t slot = 0; slot < bank.slots; ++slot) {
            window_slot<Shape>(bank, in + slot * bank.bands, twiddle);
            tqs_forwardModulationComplex(twiddled, out[slot], twiddled + bank.bands, bank.bands,
                                         bank.flavour, bank.flavour_twiddles, bank.pair);
        }
    });
}

void qmf_analyse_real(QmfBank& bank, float* out, const float* in)
{
    // As floats the scratch has room for 4M: 2M of work space, then the 2M folded samples.
    float* work = floats(bank.scratch);
    float* folded = floats(bank.scratch + bank.bands);
    const auto keep = [&]<class V>(size_t index, Planar<V> values) {
        // The transform takes the odd segments in the first M floats and the even ones in the next
        // M.
        simd::store(folded + index, values.im);
        simd::store(folded + bank.bands + index, values.re);
    };
    with_shape(bank, [&]<class Shape>(Shape) {
        for (size_t slot = 0; slot < bank.slots; ++slot) {
            window_slot<Shape>(bank, in + slot * bank.bands, keep);
            // Only the output rows follow `slot_increment`; the input slots always lie M samples
            // apart.
            tqs_forwardModulationReal(folded, out + slot * bank.slot_increment, bank.bands,
                                      bank.half_pair, bank.dct_table, work);
        }
    });
}

}  // namespace tqs
