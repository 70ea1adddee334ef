// The object decoder when payloads come, go and break.
#include <gtest/gtest.h>

#include <string>

#include "tests/decoder/objects/player.h"
#include "tests/support/measure.h"
#include "tests/support/stream/joc_writer.h"
#include "tests/support/stream/oamd_writer.h"

namespace test {
namespace {

using omc::ObjectOutput;
using omc::ObjectStatus;

// One letter a frame:
//     g  good              j  good, but the counter jumps     -  no payload
//     x  payload cut       u  called unsuitable               s  three blocks, with a payload
//     l  lost on the way: the decoder never sees it
// The decoder's result for a frame is written with the same letters: g, -, x (failed) or u.
char letter_of(ObjectStatus status)
{
    switch (status) {
        case ObjectStatus::ok: return 'g';
        case ObjectStatus::no_payload: return '-';
        case ObjectStatus::failed: return 'x';
        case ObjectStatus::unsuitable: return 'u';
    }
    return '?';
}

// The one object is the bed's R and is rendered to L, so that objects and bed sound different.
struct Performance {
    Performance(ObjectPath path, std::string_view script, int counter = 1)
        : player(path, noise_bed(6, script.size()))
    {
        const Bytes oamd = write_oamd({.updates = {{.objects = {{.x = 0}}}}, .bed = 0});
        for (const char letter : script) {
            if (letter == 'l') {
                counter = counter % 1023 + 1;
                continue;
            }
            if (letter == 'j') counter += 100;
            ObjectInput input{joc_copies({1}, counter), oamd, 0};
            if (letter == '-') input = {};
            if (letter == 'x') input.joc->pop_back();
            if (letter == 'u') input = {.status = ObjectStatus::unsuitable};
            if (letter == 's') input.blocks = 3;
            const ObjectReport report = player.play(input);
            statuses += letter_of(report.status);
            const bool is_bed = report.kind == ObjectOutput::channel_bed;
            kinds += "oObB"[2 * is_bed + player.rig.state().switched];
            counter = counter % 1023 + 1;
        }
    }

    ObjectPlayer player;
    std::string statuses;
    std::string kinds;  // objects or bed; a capital where the switch flag is set
};

TEST(ObjectSwitching, ReportsEachFrame)
{
    const struct {
        const char *script, *statuses, *kinds;
        const char* qmf_kinds = kinds;  // unrendered QMF objects need no frame to get going
        const char* rendered_kinds = kinds;
    } cases[] = {
        {"--ggg", "--ggg", "bbBoo", "bbOoo"},
        {"gg--gg", "gg--gg", "ooBbBo", "ooBbOo"},
        {"uugg", "uugg", "bbBo", "bbOo"},
        {"guuuuuuugg", "guuuuuuugg", "ooooooBbBo", "ooooooBbOo"},
        {"gxxxxxxxxgg", "gxxxxxxxxgg", "ooooooBbbBo", "ooooooBbbOo"},
        {"gxxxxxgxxxxxg", "gxxxxxgxxxxxg", "ooooooooooooo"},
        {"xxxxxxxx", "xxxxxxxx", "booooBbb", "booooBbb", "bboooBbb"},
        {"ggjg", "gggg", "oooo"},
        // A short frame is reported unsuitable.
        {"gssgg", "guugg", "obbBo", "obbOo"},
    };
    for (const auto& row : cases) {
        for (const ObjectPath path : kObjectPaths) {
            SCOPED_TRACE(row.script + std::string(" on path ") +
                         std::to_string(static_cast<int>(path)));
            const Performance performance(path, row.script);
            EXPECT_EQ(performance.statuses, row.statuses);
            EXPECT_EQ(performance.kinds, (std::array{row.kinds, row.qmf_kinds,
                                                     row.rendered_kinds}[static_cast<int>(path)]));
        }
    }
}

// What the end of each frame holds, by which time the filters have settled: the bed, the object
// (behind the LFE in a frame without metadata), silence or something else.
std::string sounds_of(const ObjectPlayer& player)
{
    constexpr size_t kTail = 256;
    std::string sounds;
    for (size_t end = kFrame; end <= player.pcm[0].size(); end += kFrame) {
        const auto carries = [&](size_t channel, size_t source) {
            return error_db(Samples(player.pcm[channel]).subspan(end - kTail, kTail),
                            Samples(player.bed[source]).subspan(end - kTail - kObjectDelay)) < -50;
        };
        const auto is_silent = [&](const Signal& channel) {
            return peak(Samples(channel).subspan(end - kTail, kTail)) == 0;
        };
        sounds += carries(0, 0) && carries(5, 5)               ? 'b'
                  : carries(0, 1) || carries(1, 1)             ? 'o'
                  : std::ranges::all_of(player.pcm, is_silent) ? '.'
                                                               : '?';
    }
    return sounds;
}

TEST(ObjectSwitching, ConcealsThenFallsBackToTheBed)
{
    const struct {
        const char *script, *sounds;
        int first_counter = 1;
    } cases[] = {
        {"gguuuuuuu", "ooooooobb"},
        {"ggxxxxxxx", "ooooooobb"},
        {"ggxgg", "ooooo"},
        {"ggjgg", "oo.oo"},
        {"gggg", "oooo", 1022},
        {"gg--", "oobb"},
        // Lost frames are concealed as far as missed ones are; a longer gap is a splice.
        {"gglgg", "oooo", 1022},
        {"ggxlgg", "ooooo"},
        {"ggxxlllgg", "oooooo"},
        {"gglllllgg", "oooo"},
        {"ggllllllgg", "oo.o"},
        {"ggxxllllgg", "oooo.o"},
    };
    for (const auto& row : cases) {
        for (const ObjectPath path : kObjectPaths) {
            const Performance performance(path, row.script, row.first_counter);
            EXPECT_EQ(sounds_of(performance.player), row.sounds)
                << row.script << " on path " << static_cast<int>(path);
        }
    }
}

TEST(ObjectSwitching, AStreamThatNeverParsesGivesSilenceAndThenItsBed)
{
    EXPECT_EQ(sounds_of(Performance(ObjectPath::pcm, "xxxxxxx").player), "b....bb");
    EXPECT_EQ(sounds_of(Performance(ObjectPath::qmf, "xxxxxxx").player), "b....bb");
    EXPECT_EQ(sounds_of(Performance(ObjectPath::rendered, "xxxxxxx").player), "bb...bb");
}

TEST(ObjectSwitching, OldMatricesDoNotOutliveAGapInThePayloads)
{
    EXPECT_EQ(sounds_of(Performance(ObjectPath::qmf, "gg-xx").player), "oob..");
    EXPECT_EQ(sounds_of(Performance(ObjectPath::rendered, "gg-xx").player), "oobb.");
}

TEST(ObjectSwitching, PcmObjectsAreWholeRightAfterTheSwitchingFrame)
{
    // The counter has jumped by then, which must not cost a silent frame.
    const Performance performance(ObjectPath::pcm, "gg--gg");
    const ObjectPlayer& player = performance.player;
    EXPECT_LT(error_db(player.came_with(0, 5), after(player.bed[1], 5 * kFrame - kObjectDelay)),
              -55);
}

TEST(ObjectSwitching, AnUndecodableFrameRepeatsNothingOnTheCeiling)
{
    ObjectPlayer player(ObjectPath::rendered, noise_bed(8, 3));
    const Bytes overhead = write_oamd({.updates = {{.objects = {{.y = 0.5, .z = 1}}}}});
    player.play({joc_copies({0}, 1), overhead});
    ASSERT_NE(player.rig.state().qmf_output[7][23][5].re, 0);
    // Side information for seven channels does not fit a 5.1 bed.
    const JocFrame seven{
        .objects = {joc_copy_of(0, 7)}, .sequence_counter = 2, .downmix_config = 1};
    EXPECT_EQ(player.play({write_joc(seven), overhead}).status, ObjectStatus::failed);
    EXPECT_EQ(player.rig.state().qmf_output[7][23][5].re, 0);
}

TEST(ObjectSwitching, RenderingThatMirrorsTheBedSwitchesWithoutATrace)
{
    const Bytes oamd = write_oamd({.updates = {{}}, .bed = 0x3F, .untrimmed_warp_mode = 0});
    ObjectPlayer player(ObjectPath::rendered, noise_bed(6, 17));
    int counter = 0;
    for (const char letter : std::string_view("--ggg--gguuuuuuu-")) {
        ObjectInput input;
        if (letter == 'g') input = {joc_copies({0, 1, 2, 3, 4}, ++counter), oamd};
        if (letter == 'u') input.status = ObjectStatus::unsuitable;
        player.play(input);
    }
    for (size_t frame = 0; frame < 16; ++frame) {
        for (size_t channel = 0; channel < 6; ++channel) {
            EXPECT_LT(player.error_db(channel, channel, frame), -55) << frame << ", " << channel;
        }
    }
}

TEST(ObjectSwitching, AFrameThatIsPrimedAsConcealmentEndsKeepsItsOwnBed)
{
    // The two halves bring the errors to their limit while the bed is out already.
    ObjectPlayer player(ObjectPath::rendered, noise_bed(6, 8));
    const ObjectInput broken{.joc = Bytes{}};
    const ObjectInput half{.status = ObjectStatus::unsuitable, .blocks = 3};
    player.play({joc_copies({0}, 1)});
    for (const ObjectInput& input : {half, broken, broken, broken, broken, half})
        player.play(input);
    EXPECT_EQ(player.play(broken).kind, ObjectOutput::channel_bed);
    ASSERT_TRUE(player.rig.state().switched);
    EXPECT_EQ(sounds_of(player).back(), 'b');
}

TEST(ObjectSwitching, ResetForgetsTheSequenceAndTheErrors)
{
    Performance performance(ObjectPath::qmf, "gxxxxx");
    EXPECT_EQ(omc::zep_omc_int_jocd_reset(performance.player.rig.ctx), omc::kJocdOk);
    // With the errors remembered this would be the bed, and with the sequence it would be
    // concealed.
    EXPECT_EQ(performance.player.play({.joc = Bytes{}}).kind, ObjectOutput::objects);
    EXPECT_EQ(performance.player.rig.state().qmf_output[1][0][5].re, 0);
}

}  // namespace
}  // namespace test
