// When the object decoder's output switches between objects and the bed: one table from what the
// output followed and what became of a frame to the frame's transition.
#pragma once

#include <cstdint>

#include "decoder/objects/object_decoder.h"

namespace omc {

enum class Transition : uint32_t {
    objects,
    steady_bed,
    bed_to_objects,
    objects_to_bed,
    first_bed,    // the stream starts without objects
    undecodable,  // silence in place of objects
    short_frame,
};

// How far a run of failed or unsuitable frames has got.
enum class ErrorRun : uint32_t { none, concealed, at_limit, past_limit };

// What the JOC decoder made of a frame.
enum class Decoding : uint32_t { not_run, decoded, refused };

struct FrameEvents {
    OutputState before;
    ObjectStatus status;  // as the switching sees it: ok, no_payload, failed or unsuitable
    ErrorRun errors;
    Decoding decoding;
};

// What the switching makes of the caller's verdict on a frame: a bad frame is concealed only while
// the output follows the objects, and counts as one without payload otherwise.
ObjectStatus seen_status(ObjectStatus verdict, bool has_payload, OutputState before);

// The transition of a frame of six blocks.
Transition switch_output(const FrameEvents& frame);

// What the output follows after a frame with `transition`.
OutputState output_after(Transition transition);

}  // namespace omc
