#include "dsp/fft/half_spectrum.h"

#include "dsp/cplx.h"
#include "dsp/fft/butterflies.h"
#include "dsp/fft/pack.h"
#include "dsp/fft/twiddles.h"

namespace tqs {
namespace {

using fft::Direction;

// Bins k, k + 1, ... meet their mirror images n - k, n - k - 1, ... reversed and conjugated.
template <class Pack, class V>
ZEP_INLINE V mirrored(V values)
{
    if constexpr (Pack::kSize > 1) values = simd::swap_re_im(simd::reverse(values));
    return simd::conj(values);
}

// The entries from `first` on, each for both parts of a value.
template <class Pack>
ZEP_INLINE typename Pack::Vector gather(const TableView& entries, size_t first)
{
    typename Pack::Vector values{};
    TQS_UNROLL
    for (size_t lane = 0; lane < 2 * Pack::kSize; ++lane) values[lane] = entries[first + lane / 2];
    return values;
}

// The sum and the difference of a bin and its mirror image are the spectra of the even and the odd
// samples, which one radix-2 butterfly joins. The way back differs only in the sense of rotation.
template <Direction Dir>
void join_mirror_bins(tqs_cplx* spectrum, size_t n, const SplitAngles& angles, float factor)
{
    fft::for_each_pack(n / 2 - 1, [=]<class Pack>(Pack, size_t i) {
        const size_t bin = i + 1;
        const auto sines = gather<Pack>(angles.sines, bin);
        const auto cosines = gather<Pack>(angles.cosines, bin);

        tqs_cplx* const low = spectrum + bin;
        tqs_cplx* const high = spectrum + n - i - Pack::kSize;
        const auto bins = Pack::load(low);
        const auto images = mirrored<Pack>(Pack::load(high));
        const auto even = (bins + images) * factor;
        const auto odd = fft::rotate<Dir>((bins - images) * factor, cosines, simd::conj(sines));
        Pack::store(low, fft::add_turned<Dir>(even, odd));
        Pack::store(high, mirrored<Pack>(fft::subtract_turned<Dir>(even, odd)));
    });
    spectrum[n / 2] = conj(spectrum[n / 2]) * (2 * factor);
}

// Element 0 holds two real values on either side.
void join_real_bins(tqs_cplx& bins, float factor)
{
    bins = tqs_cplx{bins.re + bins.im, bins.re - bins.im} * factor;
}

}  // namespace

void split_spectrum(tqs_cplx* spectrum, size_t n, const SplitAngles& angles, float gain)
{
    join_real_bins(spectrum[0], gain);
    join_mirror_bins<Direction::forward>(spectrum, n, angles, gain / 2);
}

void merge_spectrum(tqs_cplx* spectrum, size_t n, const SplitAngles& angles, float gain)
{
    join_real_bins(spectrum[0], gain);
    join_mirror_bins<Direction::inverse>(spectrum, n, angles, gain);
}

}  // namespace tqs
