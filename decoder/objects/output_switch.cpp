#include "decoder/objects/output_switch.h"

#include <optional>

namespace omc {
namespace {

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

Transition switch_output(const FrameEvents& frame)
{
    for (const Row& row : kRows) {
        if (matches(row.before, frame.before) && matches(row.status, frame.status) &&
            matches(row.errors, frame.errors) && matches(row.decoding, frame.decoding)) {
            return row.transition;
        }
    }
    return Transition::first_bed;
}

OutputState output_after(Transition transition)
{
    const bool follows_objects = transition == Transition::bed_to_objects ||
                                 transition == Transition::objects ||
                                 transition == Transition::undecodable;
    return follows_objects ? OutputState::objects : OutputState::channel_bed;
}

}  // namespace omc
