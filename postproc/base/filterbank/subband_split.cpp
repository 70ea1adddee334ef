/*
 * Splits the three lowest QMF bands of a slot into 16 sub-bands: eight from the first and four
 * from each of the others. A slot is pushed into the channel's history, weighted with complex
 * taps, folded to the transform lengths, transformed and put in order. Init must come first, and a
 * channel's slots must then arrive one by one in time order.
 */
#include "postproc/base/filterbank/subband_split.h"

#include <algorithm>

#include "common/carver.h"
#include "dsp/cplx.h"
#include "dsp/fft/pair_selection.h"

namespace nuv {

// clang-format off
const nuv_tvox_split_filter NUV_TVOX_PVT_split_taps_11 = {
    .eight_band = {{
        {-0.00959752873f, 0.00397542492f}, {-0.0204605516f, 0.0204605516f},
        {-0.0204709917f, 0.0494213365f},   {0, 0.0789822936f},
        {0.0381186306f, 0.0920265093f},    {0.0794935822f, 0.0794935822f},
        {0.110502362f, 0.0457715802f},     {0.125f, 0},
        {0.110387802f, -0.0457241274f},    {0.0367801227f, -0.0367801227f},
        {0.0295416359f, -0.0713198185f}}},
    .four_band = {{
        {-0.00869376771f, 0.00869376212f}, {0, 0.0267169699f},
        {0.0210225917f, 0.0210225992f},    {0, 0},
        {-0.0506221168f, 0.0506221168f},   {0, 0.164110303f},
        {0.164723501f, 0.164723501f},      {0.25f, 0},
        {0.16472511f, -0.16472511f},       {0, -0.140226394f},
        {-0.052638609f, -0.052638609f}}},
};
// clang-format on

void NUV_TVOX_PVT_subband_split_init(nuv_tvox_subband_split& split)
{
    split = {{}, tqs::select_forward_pair(8), tqs::select_forward_pair(4)};
}

void NUV_TVOX_PVT_subband_split_process(nuv_tvox_subband_split& split,
                                        const nuv_tvox_split_filter& filter, unsigned channel,
                                        tqs_cplx* out, const tqs_cplx* in)
{
    nuv_tvox_subband_split::History& history = split.histories[channel];
    // The oldest slot drops out at the front and the new one goes to the back, so tap 0 meets the
    // oldest.
    std::copy(history.begin() + 1, history.end(), history.begin());
    std::copy_n(in, kSplitQmfBands, history.back().begin());

    // Folded so that the tap of the delayed slot lands on the first input of each transform.
    constexpr unsigned kRotation =
        8 - (nuv_tvox_split_filter::kTaps - 1 - nuv_tvox_split_filter::kDelay);
    alignas(zep::kBufferAlignment) tqs_cplx folded[kHybridSubBands] = {};
    for (unsigned tap = 0; tap < nuv_tvox_split_filter::kTaps; ++tap) {
        // The delayed slot's tap gets position 8, which is 0 modulo both 8 and 4, so one rotation
        // serves both lengths.
        const unsigned position = tap + kRotation;
        // Taps a transform length apart share an input, since the modulation repeats with that
        // period: taps 0 and 8 here, taps 0, 4 and 8 in the four-point transforms.
        folded[position % 8] += filter.eight_band[tap] * history[tap][0];
        folded[8 + position % 4] += filter.four_band[tap] * history[tap][1];
        folded[12 + position % 4] += filter.four_band[tap] * history[tap][2];
    }

    alignas(zep::kBufferAlignment) tqs_cplx spectra[kHybridSubBands];
    tqs::forward_fft(split.fft_8, spectra, folded, 8);
    tqs::forward_fft(split.fft_4, spectra + 8, folded + 8, 4);
    tqs::forward_fft(split.fft_4, spectra + 12, folded + 12, 4);
    order_sub_bands(out, spectra);
}

// The two arrays must not overlap: out[1] is written before spectra[1] is read for out[2].
void order_sub_bands(tqs_cplx* out, const tqs_cplx* spectra)
{
    // In order of frequency; the two sub-bands below 0 Hz are mirrored.
    constexpr unsigned kOrder[kHybridSubBands] = {0,  7, 1,  6,  2, 9,  3,  4,
                                                  10, 5, 11, 15, 8, 12, 13, 14};
    for (unsigned band = 0; band < kHybridSubBands; ++band) out[band] = spectra[kOrder[band]];
    // Entries 7 and 6 of the eight-point transform are its bins -1 and -2, which the order puts at
    // 1 and 3.
    out[1] = tqs::conj(out[1]);
    out[3] = tqs::conj(out[3]);
}

}  // namespace nuv
