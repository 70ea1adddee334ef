/*
 * Makes test material whose level changes on the way. One gain curve is drawn up for a whole piece
 * and multiplied into every channel, which keeps the balance between them. Joining programmes
 * works on finished frames, whose contents stay as they are.
 */
#include "tests/component/programme_changes.h"

#include <algorithm>

#include "tests/support/measure.h"
#include "tests/support/synthetic_content.h"

namespace test {

Piece wide_range_music(int channels, size_t length, uint64_t seed, double louder)
{
    constexpr double kRate = 48000;
    constexpr double kQuietPassage = -20;  // dB
    const auto fade = static_cast<size_t>(kRate);
    Piece programme = shared_music(channels, length, seed);
    programme.name = "music of wide range";

    // The gain of every sample: passages of random length after the first, quiet one.
    Random random(seed + 50);
    Signal gain(length);
    bool loud = false;
    int loud_passages = 0;
    double from = from_db(kQuietPassage);
    for (size_t start = 0; start < length; loud = !loud) {
        const double seconds = start == 0 ? kFirstPassage : random.uniform(6, 12);
        const auto passage = static_cast<size_t>(seconds * kRate);
        // The count goes up only in loud passages: the first gets 0 dB, the second `louder`, the
        // third 0 dB again.
        const double to =
            !loud ? from_db(kQuietPassage) : from_db(loud_passages++ % 2 == 1 ? louder : 0);
        for (size_t i = start; i < std::min(length, start + passage); ++i) {
            const double share = std::min(1.0, static_cast<double>(i - start) / fade);
            gain[i] = static_cast<float>(from + (to - from) * share);
        }
        // Every passage outlasts the 1 s fade, so the next one starts from a level that was
        // reached.
        from = to;
        start += passage;
    }
    for (Signal& channel : programme.coded) {
        for (size_t i = 0; i < length; ++i) channel[i] *= gain[i];
    }
    return programme;
}

Frames one_after_another(const std::vector<Frames>& programmes)
{
    Frames frames;
    for (const Frames& programme : programmes)
        frames.insert(frames.end(), programme.begin(), programme.end());
    return frames;
}

}  // namespace test
