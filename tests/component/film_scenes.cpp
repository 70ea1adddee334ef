/*
 * Builds each scene from one line of speech and a bed without dialogue, made from synthetic film,
 * music or further voices. film_scenes() takes the speech out of a film programme to get the
 * effects, and derives other beds from them; Scene::mixed() later sets dialogue and bed at a given
 * loudness distance. In stereo the dialogue lies in both channels, in 5.1 in the centre alone.
 */
#include "tests/component/film_scenes.h"

#include "tests/support/measure.h"
#include "tests/support/synthetic_content.h"

namespace test {
namespace {

constexpr double kRate = 48000;
constexpr size_t kCentre = 1;  // of 5.1 in the coded order
constexpr size_t kFirstSurround = 3;

bool is_stereo(const Channels& coded)
{
    return coded.size() == 2;
}

Channels silent_like(const Channels& channels)
{
    return Channels(channels.size(), Signal(channels.front().size()));
}

// The bed of a film programme: what is left of it without its dialogue.
Channels bed_of(const Piece& film_programme, const Signal& dialogue)
{
    Channels bed = film_programme.coded;
    if (is_stereo(bed)) {
        // Leaves the bed alone only if the film carries this very line at unit gain in both
        // channels, hence the same length and seed for both in film_scenes().
        for (Signal& channel : bed) channel = mixed(channel, scaled(dialogue, -1));
    } else {
        bed[kCentre] = Signal(dialogue.size());
    }
    return bed;
}

// The fronts and the surrounds of a bed gained apart, or in stereo its middle and its sides.
Channels weighted(Channels bed, double fronts_db, double surrounds_db)
{
    if (is_stereo(bed)) {
        // The halves make 0 dB change nothing: left 0.6 and right 0.2 give middle 0.4 and side
        // 0.2, which add to 0.6 and subtract to 0.2.
        const Signal middle = scaled(mixed(bed[0], bed[1]), from_db(fronts_db) / 2);
        const Signal side = scaled(mixed(bed[0], scaled(bed[1], -1)), from_db(surrounds_db) / 2);
        return {mixed(middle, side), mixed(middle, scaled(side, -1))};
    }
    for (size_t c = kFirstSurround; c < bed.size(); ++c)
        bed[c] = scaled(bed[c], from_db(surrounds_db));
    for (size_t c = 0; c < kFirstSurround; ++c) bed[c] = scaled(bed[c], from_db(fronts_db));
    return bed;
}

// Voices of their own in each surround, or on each side of stereo.
Channels crowd(const Channels& like, uint64_t seed)
{
    Channels bed = silent_like(like);
    const size_t length = like.front().size();
    const size_t first = is_stereo(like) ? 0 : kFirstSurround;
    for (size_t c = first; c < bed.size(); ++c) {
        for (uint64_t voice = 0; voice < 4; ++voice) {
            // The seeds keep the voices apart: for seed 1, channel 3 takes 130 to 133 and channel
            // 4 takes 140 to 143.
            bed[c] = mixed(bed[c], line_of_speech(length, kRate, 100 * seed + 10 * c + voice));
        }
    }
    return bed;
}

}  // namespace

Piece Scene::mixed(double below, double sign) const
{
    const Channels silence = silent_like(bed);
    Piece speech{name, silence};
    if (is_stereo(bed)) {
        speech.coded = {dialogue, dialogue};
    } else {
        speech.coded[kCentre] = dialogue;
    }
    // With speech at -20, `below` 6 and the bed at -23, the bed is gained by -3 dB to lie at -26.
    // The sign goes on after the conversion, so it turns the bed over without changing its
    // loudness.
    const double gain = sign * from_db(speech.loudness() - below - Piece{name, bed}.loudness());
    Piece programme = speech;
    for (size_t c = 0; c < bed.size(); ++c) {
        // Qualified because the member of the same name hides the free function here.
        programme.coded[c] = test::mixed(programme.coded[c], scaled(bed[c], gain));
    }
    return programme;
}

std::vector<Scene> film_scenes(int channels, size_t length, uint64_t seed)
{
    const Piece street = film(channels, length, seed);
    const Signal dialogue = line_of_speech(length, kRate, seed);
    const Channels effects = bed_of(street, dialogue);
    Channels score = shared_music(channels, length, seed + 20).coded;
    if (!is_stereo(score)) score[kCentre] = Signal(length);
    return {
        {"street", dialogue, effects},
        {"street from behind", dialogue, weighted(effects, -8, 4)},
        {"score", dialogue, score},
        {"crowd", dialogue, crowd(effects, seed)},
    };
}

}  // namespace test
