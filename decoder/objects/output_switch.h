// When the object decoder's output switches between objects and the bed, and what it plays. One
// table takes what the output followed and what became of a frame to the frame's transition; the
// functions around it say what the table is given (when a frame counts as failed, how far a run of
// bad frames has got) and what follows from its answer (the kind of output).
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
    bool is_whole;  // six blocks: nothing shorter carries objects
};

struct OutputSwitch {
    Transition transition;
    // Objects end here. Unlike the transition, this holds for a short frame too.
    bool leaves_objects;
};

// Where the output is going, besides the transition.
struct OutputPath {
    bool primed;  // the bed is in the QMF output already
    bool is_pcm;
    bool renders;
};

// What the switching makes of the caller's verdict on a frame: a bad frame is concealed only while
// the output follows the objects, and counts as one without payload otherwise.
ObjectStatus seen_status(ObjectStatus verdict, bool has_payload, OutputState before);

// A payload that the JOC decoder could not decode fails its frame; a concealed or flushed frame,
// which has none, keeps its status.
ObjectStatus status_after_decoding(ObjectStatus status, bool has_payload, uint32_t result);
Decoding decoding_of(uint32_t result);

// Counts the blocks of consecutive failed or unsuitable frames in `error_blocks`, and returns how
// far the run has got with this frame.
ErrorRun count_errors(uint32_t& error_blocks, ObjectStatus status, uint32_t block_count);

OutputSwitch switch_output(const FrameEvents& frame);

// What the output follows after a frame with `transition`.
OutputState output_after(Transition transition);

ObjectOutput output_kind(Transition transition, const OutputPath& path);

}  // namespace omc
