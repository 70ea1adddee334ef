/*
 * Feeds analysis frames into the feature histories and writes a feature vector whenever a window
 * is full. NUV_TVOX_PVT_mi_features drops frames according to the skip period, restores the true
 * scale once and passes the spectrum to the main and the binaural branch. Each branch counts its
 * rows and sets its own ready flag.
 */
#include "postproc/leveling/content/features/extractor.h"

namespace nuv {
namespace {

void extract_main(nuv_tvox_mi_extractor& extractor, const MiSpectrum& spectrum, MiScratch& scratch)
{
    const MiBandSplit& split = kMiBandSplits[static_cast<size_t>(extractor.family)];
    extractor.energy.add(spectrum, split);
    extractor.shape.add(spectrum, split);
    extractor.cepstra.add(mi_cepstrum(spectrum, extractor.family));
    if (++extractor.main_frames < kMiWindowFrames) return;

    MiMainVector& out = extractor.vectors.main;
    extractor.energy.summarise(out, scratch);
    extractor.shape.summarise(out, extractor.energy.mean_total());
    summarise_cepstra(extractor.cepstra, out);
    extractor.vectors.main_ready = true;
    // Leaves the count two short of a full window, 30 of 32, so the next vector is due after two
    // more analysed frames.
    extractor.main_frames = kMiWindowFrames - kMiHop;
}

void extract_binaural(nuv_tvox_mi_extractor& extractor, const MiSpectrum& spectrum,
                      const nuv_tvox_mi_capture& capture)
{
    extractor.binaural->push(mi_binaural_row(spectrum, capture, extractor.family));
    if (++extractor.binaural_frames < kMiBinauralFrames) return;

    summarise_binaural(*extractor.binaural, extractor.vectors.binaural);
    extractor.vectors.binaural_ready = true;
    extractor.binaural_frames = kMiBinauralFrames - kMiHop;
}

}  // namespace

void NUV_TVOX_PVT_mi_features(nuv_tvox_mi_extractor& extractor, nuv_tvox_mi_frame_slot& frame_slot,
                              MiScratch& scratch)
{
    if (!frame_slot.ready) return;
    // With a skip_period of 1 every second frame is analysed. The test is for equality, so a lower
    // period needs a reset of `skipped` with it. A dropped frame stays flagged until the
    // accumulator's next slot.
    if (extractor.skipped != extractor.skip_period) {
        ++extractor.skipped;
        return;
    }
    extractor.skipped = 0;
    frame_slot.ready = false;

    const MiSpectrum spectrum(frame_slot.frame);
    if (extractor.main_enable) extract_main(extractor, spectrum, scratch);
    if (extractor.binaural_enable && extractor.binaural) {
        // The frame must have a capture buffer whenever the extractor has a binaural history.
        extract_binaural(extractor, spectrum, *frame_slot.frame.capture);
    }
}

void NUV_TVOX_PVT_mi_reset(nuv_tvox_mi_extractor& extractor, unsigned silent_rows, bool main,
                           bool binaural)
{
    extractor.skipped = 0;
    if (main) {
        extractor.main_frames = silent_rows;
        extractor.energy.reset(silent_rows);
        extractor.shape.reset(silent_rows);
        extractor.cepstra.reset(silent_rows);
    }
    if (binaural && extractor.binaural) {
        // Counts the longer binaural window as filled up to the same remainder, so both vectors
        // fall due together: with 20 silent rows, after 12 analysed frames.
        extractor.binaural_frames = silent_rows + (kMiBinauralFrames - kMiWindowFrames);
        extractor.binaural->reset(extractor.binaural_frames);
    }
}

}  // namespace nuv
