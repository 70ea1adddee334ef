// The switch between objects and the bed, as a table of its own, away from the signals.
#include "decoder/objects/output_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace test {
namespace {

using omc::Decoding;
using omc::ErrorRun;
using omc::FrameEvents;
using omc::ObjectOutput;
using omc::ObjectStatus;
using omc::OutputState;
using omc::OutputSwitch;
using omc::Transition;

// The rules written the other way round: a transition from the decoding, which the rules on
// errors, payloads and length then override in turn. `leaves_objects` is set by the two rules that
// turn the output to the bed.
OutputSwitch by_overrides(const FrameEvents& frame)
{
    OutputSwitch result{Transition::first_bed, false};
    Transition& transition = result.transition;
    if (frame.decoding == Decoding::decoded) transition = Transition::objects;
    if (frame.decoding == Decoding::refused && frame.before != OutputState::undecided) {
        transition = Transition::undecodable;
    }
    if (frame.errors == ErrorRun::at_limit) result = {Transition::objects_to_bed, true};
    if (frame.errors == ErrorRun::past_limit) transition = Transition::steady_bed;
    const bool has_no_payload = frame.status == ObjectStatus::no_payload;
    if (frame.before == OutputState::objects && has_no_payload) {
        result = {Transition::objects_to_bed, true};
    }
    if (frame.before == OutputState::channel_bed) {
        if (has_no_payload) transition = Transition::steady_bed;
        if (frame.status == ObjectStatus::ok) transition = Transition::bed_to_objects;
    }
    if (!frame.is_whole) transition = Transition::short_frame;
    return result;
}

TEST(OutputSwitch, AgreesWithTheRulesTakenInTurnForEveryFrame)
{
    constexpr OutputState kStates[] = {OutputState::undecided, OutputState::objects,
                                       OutputState::channel_bed};
    constexpr ObjectStatus kStatuses[] = {ObjectStatus::ok, ObjectStatus::no_payload,
                                          ObjectStatus::failed, ObjectStatus::unsuitable};
    constexpr Decoding kDecodings[] = {Decoding::not_run, Decoding::decoded, Decoding::refused};
    int frames = 0;
    for (const OutputState before : kStates) {
        for (const ObjectStatus status : kStatuses) {
            // Only bad frames make a run of errors.
            const bool is_bad =
                status == ObjectStatus::failed || status == ObjectStatus::unsuitable;
            for (const ErrorRun errors :
                 {ErrorRun::none, ErrorRun::concealed, ErrorRun::at_limit, ErrorRun::past_limit}) {
                if (is_bad != (errors != ErrorRun::none)) continue;
                for (const Decoding decoding : kDecodings) {
                    for (const bool is_whole : {true, false}) {
                        const FrameEvents frame{before, status, errors, decoding, is_whole};
                        const OutputSwitch expected = by_overrides(frame);
                        const OutputSwitch change = omc::switch_output(frame);
                        SCOPED_TRACE(testing::Message()
                                     << "state " << static_cast<int>(before) << ", status "
                                     << static_cast<int>(status) << ", errors "
                                     << static_cast<int>(errors) << ", decoding "
                                     << static_cast<int>(decoding) << ", whole " << is_whole);
                        EXPECT_EQ(change.transition, expected.transition);
                        EXPECT_EQ(change.leaves_objects, expected.leaves_objects);
                        ++frames;
                    }
                }
            }
        }
    }
    EXPECT_EQ(frames, 3 * (2 + 2 * 3) * 3 * 2);
}

// One letter a frame: g good, - no payload, x failed, u unsuitable, s unsuitable of three blocks.
// One letter a result: . no errors, c concealed, L at the limit, P past it.
TEST(OutputSwitch, ConcealsThirtyBlocksThenHoldsTheBedUntilAGoodFrame)
{
    const struct {
        std::string_view frames, runs;
        uint32_t blocks_after;
    } cases[] = {
        {"gxxxxxxxxg", ".cccccLPP.", 0},
        {"xxxxxx", "cccccL", 36},
        {"xxxxxxx", "cccccLP", 42},
        {"xxxxxxxx", "cccccLPP", 42},
        {"xxxxxxxs", "cccccLPP", 39},
        // Short frames count their blocks, and reach the limit exactly.
        {"ssssssssss", "cccccccccc", 30},
        {"ssssssssssu", "ccccccccccL", 36},
        // A run that passes the limit without meeting it goes straight on to the bed.
        {"sxxxxxu", "ccccccP", 42},
        {"uuuuu-uuuuu", "ccccc.ccccc", 30},
    };
    for (const auto& row : cases) {
        uint32_t error_blocks = 0;
        std::string runs;
        for (const char frame : row.frames) {
            const ObjectStatus status = frame == 'g'   ? ObjectStatus::ok
                                        : frame == '-' ? ObjectStatus::no_payload
                                        : frame == 'x' ? ObjectStatus::failed
                                                       : ObjectStatus::unsuitable;
            const ErrorRun run = omc::count_errors(error_blocks, status, frame == 's' ? 3 : 6);
            runs += ".cLP"[static_cast<int>(run)];
        }
        EXPECT_EQ(runs, row.runs) << row.frames;
        EXPECT_EQ(error_blocks, row.blocks_after) << row.frames;
    }
}

TEST(OutputSwitch, FailsAFrameWhosePayloadDoesNotDecode)
{
    const struct {
        uint32_t result;
        bool fails;
        Decoding decoding;
    } cases[] = {
        {omc::kJocOk, false, Decoding::decoded},
        {omc::kJocRestarted, false, Decoding::decoded},
        {omc::kJocConcealed, true, Decoding::decoded},
        {omc::kJocMuted, true, Decoding::decoded},
        {omc::kJocUnsupported, true, Decoding::decoded},
        {omc::kJocRefused, true, Decoding::refused},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(omc::status_after_decoding(ObjectStatus::ok, true, row.result),
                  row.fails ? ObjectStatus::failed : ObjectStatus::ok)
            << row.result;
        // Without a payload the frame was concealed or flushed, and stays so.
        EXPECT_EQ(omc::status_after_decoding(ObjectStatus::unsuitable, false, row.result),
                  ObjectStatus::unsuitable)
            << row.result;
        EXPECT_EQ(omc::decoding_of(row.result), row.decoding) << row.result;
    }
}

TEST(OutputSwitch, PlaysTheBedUntilObjectsCanBeHeard)
{
    constexpr omc::OutputPath kQmf{.primed = false, .is_pcm = false, .renders = false};
    constexpr omc::OutputPath kPcm{.primed = false, .is_pcm = true, .renders = false};
    constexpr omc::OutputPath kRendered{.primed = false, .is_pcm = false, .renders = true};
    constexpr omc::OutputPath kPrimed{.primed = true, .is_pcm = false, .renders = true};
    const struct {
        Transition transition;
        ObjectOutput qmf, pcm, rendered, primed;
    } cases[] = {
        {Transition::objects, ObjectOutput::objects, ObjectOutput::objects, ObjectOutput::rendered,
         ObjectOutput::channel_bed},
        // Unrendered QMF objects need no frame to get going; the synthesis banks and the renderer
        // do.
        {Transition::bed_to_objects, ObjectOutput::objects, ObjectOutput::channel_bed,
         ObjectOutput::rendered, ObjectOutput::channel_bed},
        // Silence in place of objects is theirs.
        {Transition::undecodable, ObjectOutput::objects, ObjectOutput::objects,
         ObjectOutput::rendered, ObjectOutput::channel_bed},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.transition));
        EXPECT_EQ(omc::output_after(row.transition), OutputState::objects);
        EXPECT_EQ(omc::output_kind(row.transition, kQmf), row.qmf);
        EXPECT_EQ(omc::output_kind(row.transition, kPcm), row.pcm);
        EXPECT_EQ(omc::output_kind(row.transition, kRendered), row.rendered);
        EXPECT_EQ(omc::output_kind(row.transition, kPrimed), row.primed);
    }
    for (const Transition to_bed : {Transition::steady_bed, Transition::objects_to_bed,
                                    Transition::first_bed, Transition::short_frame}) {
        SCOPED_TRACE(static_cast<int>(to_bed));
        EXPECT_EQ(omc::output_after(to_bed), OutputState::channel_bed);
        for (const omc::OutputPath& path : {kQmf, kPcm, kRendered, kPrimed}) {
            EXPECT_EQ(omc::output_kind(to_bed, path), ObjectOutput::channel_bed);
        }
    }
}

}  // namespace
}  // namespace test
