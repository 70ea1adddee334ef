#include "decoder/objects/output_switch.h"

#include <optional>

#include "decoder/objects/frame_plan.h"

namespace omc {
namespace {

// Bad frames are concealed for this many blocks before the bed takes over. Past it, the count
// stays above the limit until a frame is good again.
constexpr uint32_t kErrorBlockLimit = kDefaultConcealmentLimit * kObjectFrameBlocks;

// The first row that matches decides; a field left empty matches anything.
struct Row {
    std::optional<OutputState> before = {};
    std::optional<ObjectStatus> status = {};
    std::optional<ErrorRun> errors = {};
    std::optional<Decoding> decoding = {};
    Transition transition;
};

constexpr Row kRows[] = {
    // The payloads stop or start.
    {.before = OutputState::objects,
     .status = ObjectStatus::no_payload,
     .transition = Transition::objects_to_bed},
    {.before = OutputState::channel_bed,
     .status = ObjectStatus::no_payload,
     .transition = Transition::steady_bed},
    {.before = OutputState::channel_bed,
     .status = ObjectStatus::ok,
     .transition = Transition::bed_to_objects},
    // Bad frames are concealed for a while, then the bed takes over.
    {.errors = ErrorRun::at_limit, .transition = Transition::objects_to_bed},
    {.errors = ErrorRun::past_limit, .transition = Transition::steady_bed},
    // Otherwise the JOC decoder decides.
    {.decoding = Decoding::decoded, .transition = Transition::objects},
    {.before = OutputState::undecided, .transition = Transition::first_bed},
    {.decoding = Decoding::refused, .transition = Transition::undecodable},
    {.transition = Transition::first_bed},
};

template <class T>
bool matches(const std::optional<T>& field, T value)
{
    return !field || *field == value;
}

}  // namespace

ObjectStatus seen_status(ObjectStatus verdict, bool has_payload, OutputState before)
{
    if (verdict == ObjectStatus::ok && has_payload) return ObjectStatus::ok;
    const bool conceals = verdict == ObjectStatus::unsuitable && before == OutputState::objects;
    return conceals ? ObjectStatus::unsuitable : ObjectStatus::no_payload;
}

ObjectStatus status_after_decoding(ObjectStatus status, bool has_payload, uint32_t result)
{
    const bool decodes = result == kJocOk || result == kJocRestarted;
    return has_payload && !decodes ? ObjectStatus::failed : status;
}

Decoding decoding_of(uint32_t result)
{
    return result != kJocRefused ? Decoding::decoded : Decoding::refused;
}

ErrorRun count_errors(uint32_t& error_blocks, ObjectStatus status, uint32_t block_count)
{
    if (status != ObjectStatus::failed && status != ObjectStatus::unsuitable) {
        error_blocks = 0;
        return ErrorRun::none;
    }
    ErrorRun run = ErrorRun::concealed;
    if (error_blocks == kErrorBlockLimit) {
        run = ErrorRun::at_limit;
    } else if (error_blocks > kErrorBlockLimit) {
        run = ErrorRun::past_limit;
        error_blocks = kErrorBlockLimit + kObjectFrameBlocks;
    }
    error_blocks += block_count;
    return run;
}

OutputSwitch switch_output(const FrameEvents& frame)
{
    Transition transition = Transition::first_bed;
    for (const Row& row : kRows) {
        if (matches(row.before, frame.before) && matches(row.status, frame.status) &&
            matches(row.errors, frame.errors) && matches(row.decoding, frame.decoding)) {
            transition = row.transition;
            break;
        }
    }
    // A shorter frame is never decoded and plays its bed, but it can end the objects all the same.
    return {frame.is_whole ? transition : Transition::short_frame,
            transition == Transition::objects_to_bed};
}

OutputState output_after(Transition transition)
{
    const bool follows_objects = transition == Transition::bed_to_objects ||
                                 transition == Transition::objects ||
                                 transition == Transition::undecodable;
    return follows_objects ? OutputState::objects : OutputState::channel_bed;
}

ObjectOutput output_kind(Transition transition, const OutputPath& path)
{
    // The first frame with objects again still plays its bed, while the renderer or the synthesis
    // banks fill.
    const bool enters_objects = transition == Transition::bed_to_objects;
    if (output_after(transition) != OutputState::objects || path.primed ||
        (enters_objects && path.is_pcm)) {
        return ObjectOutput::channel_bed;
    }
    return path.renders ? ObjectOutput::rendered : ObjectOutput::objects;
}

}  // namespace omc
