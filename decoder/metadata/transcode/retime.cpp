/*
 * Builds the metadata sets of one output frame from the input frames that overlap it. The inputs
 * are walked twice under the same selection rules: the first pass counts the sets that will have
 * survivors, and the second clones those payloads and moves their times to the output's rate. Both
 * passes start with no kinds kept and visit in the same order, so they reach the same decisions,
 * and the slots taken after the first suffice for the second. Times are fractions measured from
 * the start of the output frame.
 */
#include "decoder/metadata/transcode/retime.h"

#include <algorithm>
#include <array>

namespace omc {
namespace {

// The kinds of processing that a payload does not survive, by proc_allowed.
constexpr std::array<uint32_t, 4> kForbiddenProcessing{0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFF0, 0};

// The start of the output frame on the time line that Overlap uses.
constexpr pym_time kZero{};

// The kinds of payload that the output frame already has. It only grows, so a copy is a trial whose
// additions the original does not see.
class KeptKinds {
public:
    struct Kind {
        uint32_t key_id;
        uint64_t payload_id;

        bool operator==(const Kind&) const = default;
    };

    explicit KeptKinds(const pym_handle& handle) : room_(work_area<Kind>(handle))
    {
        // Only the first half of the work area is used, which also limits how many kinds can be
        // remembered.
        room_ = room_.first(room_.size() / 2);
    }

    bool contains(const Kind& kind) const
    {
        const auto kinds = room_.first(count_);
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }

    void add(const Kind& kind)
    {
        // Once the room is full, further kinds go unrecorded, and later payloads of those kinds
        // are treated as the first of theirs.
        if (count_ < room_.size() && !contains(kind)) room_[count_++] = kind;
    }

private:
    // Copies share this storage and differ only in count_. A trial writes behind the original's
    // entries, and the original later writes over them, so a trial has to be finished with before
    // the original adds anything.
    std::span<Kind> room_;
    size_t count_ = 0;
};

// An input frame as the output frame sees it.
struct Overlap {
    const pym_transcode_desc& description;
    // One rate serves all input frames, because check refuses a mixture.
    uint64_t input_rate;
    pym_time output_end;
    pym_time input_start;  // from the start of the output frame

    // The result is negative for a sample that lies before the output frame.
    pym_time time_of(uint64_t input_sample) const
    {
        pym_time time = input_start;
        zep_omc_int_pym_time_add(time, time_of_samples(input_sample, input_rate));
        return time;
    }

    uint64_t output_samples(pym_time time) const
    {
        // The time must not be negative, or the cast would wrap to a huge count. Offsets meet this
        // because belongs_in_output has already dropped earlier ones, and durations start out
        // unsigned.
        zep_omc_int_pym_time_convert(time, description.output.rate);
        return static_cast<uint64_t>(time.numerator);
    }
};

PymResult check(const pym_transcode_desc& description, std::span<const InputSet> inputs)
{
    const auto frames = description.input_frames;
    // The empty test has to stay first, since the next one reads frames[0].
    if (frames.empty() || frames[0].rate == 0 || description.output.rate == 0 ||
        description.output.length == 0 || description.input_start.denominator == 0 ||
        description.output_start.denominator == 0) {
        return PymResult::bad_argument;
    }
    for (const InputSet& input : inputs) {
        // Later steps dereference every set and match frame_index against the walk without testing
        // again.
        if (input.frame_index >= frames.size() || !input.set) return PymResult::bad_argument;
    }
    for (const FrameTiming& frame : frames) {
        if (frame.length == 0) return PymResult::bad_argument;
        if (frame.rate != frames[0].rate) return PymResult::unsupported;
    }
    return PymResult::ok;
}

bool belongs_in_output(const pym_payload& payload, const Overlap& overlap, bool kind_is_kept)
{
    // A payload with its own offset is judged by that moment alone, and the duplicate flags play
    // no part. The range includes the start and excludes the end, so a moment on the border of two
    // adjoining output frames falls only into the later one.
    if (payload.smploffste) {
        const pym_time time = overlap.time_of(payload.smploffst);
        return zep_omc_int_pym_time_ge(time, kZero) &&
               zep_omc_int_pym_time_lt(time, overlap.output_end);
    }
    // An input frame that began earlier has given its payloads to an earlier output frame.
    const bool is_repeat = zep_omc_int_pym_time_lt(overlap.input_start, kZero);
    if (is_repeat && !payload.has(kPayloadFrameAligned | kPayloadCreateDuplicate)) return false;
    // A second payload of a kind is dropped only when its flags call for it; otherwise both are
    // kept.
    return !(kind_is_kept && payload.has(kPayloadFrameAligned | kPayloadRemoveDuplicate));
}

// Calls `keep`, which returns false when it is out of room, for each payload that survives.
template <class Keep>
PymResult select_payloads(const pym_md_set& set, const Overlap& overlap, KeptKinds& kinds,
                          Keep keep)
{
    for (const pym_payload* payload : set.entries()) {
        if (payload->has(kPayloadDiscardUnknown)) continue;
        // Guards the table index below. One value outside the table fails the whole call instead
        // of skipping the payload.
        if (payload->proc_allowed >= kForbiddenProcessing.size()) return PymResult::unsupported;
        // With proc_allowed 0 any processing drops the payload, with 1 everything but the lowest
        // bit does, with 2 everything but the lowest four bits, and with 3 nothing does.
        if (kForbiddenProcessing[payload->proc_allowed] & overlap.description.processing) continue;

        // The key is part of the kind, so equal payload ids under different keys are not
        // duplicates of each other.
        const KeptKinds::Kind kind{set.config.key_id, payload->id};
        if (!belongs_in_output(*payload, overlap, kinds.contains(kind))) continue;
        // Recorded at once, so a later payload of the same set already sees this kind as kept.
        kinds.add(kind);
        if (!keep(*payload)) return PymResult::no_room;
    }
    return PymResult::ok;
}

// Counting also adds the survivors to kinds, so a caller that only wants to look ahead has to pass
// a copy.
PymResult count_survivors(const pym_md_set& set, const Overlap& overlap, KeptKinds& kinds,
                          uint64_t& count)
{
    return select_payloads(set, overlap, kinds, [&](const pym_payload&) {
        ++count;
        return true;
    });
}

// Calls `visit` for the sets of every input frame that overlaps the output frame, in time order.
template <class Visit>
PymResult walk(const pym_transcode_desc& description, std::span<const InputSet> inputs, Visit visit)
{
    const auto frames = description.input_frames;
    Overlap overlap{description, frames[0].rate,
                    time_of_samples(description.output.length, description.output.rate),
                    description.input_start};
    // The two starts share one time line; subtracting makes the input's start relative to the
    // output frame, and negative if it began earlier.
    zep_omc_int_pym_time_subtract(overlap.input_start, description.output_start);

    for (size_t index = 0; index < frames.size(); ++index) {
        // Input frames follow one another without gaps, so once one starts at or after the
        // output's end, the rest do too. At equal rates, 2048-sample inputs starting 1024 samples
        // before a 1024-sample output give a first frame from -1024 to 1024, which is visited, and
        // a second starting at the end, which stops the loop.
        if (zep_omc_int_pym_time_ge(overlap.input_start, overlap.output_end)) break;
        const pym_time input_end = overlap.time_of(frames[index].length);
        for (const InputSet& input : inputs) {
            // A frame that ends exactly where the output starts does not overlap it, but it still
            // moves input_start forward below.
            if (input.frame_index != index || zep_omc_int_pym_time_le(input_end, kZero)) continue;
            if (const PymResult result = visit(*input.set, overlap); failed(result)) return result;
        }
        overlap.input_start = input_end;
    }
    return PymResult::ok;
}

void retime(pym_payload& payload, const Overlap& overlap)
{
    // An offset is moved by the frame's start as well as rescaled. With an input starting 480
    // samples early at 48000, offset 960 lies 480 samples into the output, which is 441 at 44100.
    if (payload.smploffste) {
        payload.smploffst = overlap.output_samples(overlap.time_of(payload.smploffst));
    }
    // A duration has no position, so only the rate changes it: 480 samples at 48000 become 441 at
    // 44100.
    if (payload.duratione) {
        payload.duration =
            overlap.output_samples(time_of_samples(payload.duration, overlap.input_rate));
    }
}

class OutputBuilder {
public:
    OutputBuilder(pym_arena& arena, const pym_md_mem& memory, pym_md_set** slots)
        : arena_(arena), memory_(memory), slots_(slots)
    {
    }

    pym_md_set* add_set(const ContainerConfig& config, uint64_t payload_count)
    {
        pym_md_set* set = new_set(arena_, config);
        if (!set || !reserve_payload_slots(arena_, memory_, payload_count, *set)) return nullptr;
        // The index stays within the slots because the counting pass allowed one for each set
        // added here.
        return slots_[count_++] = set;
    }

    PymResult add_survivors(const pym_md_set& input, const Overlap& overlap, KeptKinds& kinds)
    {
        // The number of payloads has to be known before their slots are reserved, so the selection
        // first runs on a copy and leaves kinds unchanged for the real run.
        KeptKinds trial = kinds;
        uint64_t survivors = 0;
        // The result can be dropped: the counting pass made the same selection, and a failure
        // there has already ended the call.
        count_survivors(input, overlap, trial, survivors);
        if (survivors == 0) return PymResult::ok;

        pym_md_set* set = add_set(input.config, survivors);
        if (!set) return PymResult::no_room;
        return select_payloads(input, overlap, kinds, [&](const pym_payload& payload) {
            pym_payload* copy = append_clone(arena_, memory_, payload, *set);
            // Only the clone is changed, so an input set can also serve other output frames.
            if (copy) retime(*copy, overlap);
            return copy != nullptr;
        });
    }

    std::span<pym_md_set*> sets() const { return {slots_, count_}; }

private:
    pym_arena& arena_;
    const pym_md_mem& memory_;
    pym_md_set** slots_;
    size_t count_ = 0;
};

PymResult count_output_sets(const pym_handle& writer, const pym_transcode_desc& description,
                            std::span<const InputSet> inputs, uint64_t& count)
{
    // Kinds carry over from set to set, as they do in the building pass; a fresh list per set
    // would miss duplicates between frames and change the count.
    KeptKinds kinds(writer);
    return walk(description, inputs, [&](const pym_md_set& set, const Overlap& overlap) {
        uint64_t survivors = 0;
        const PymResult result = count_survivors(set, overlap, kinds, survivors);
        if (survivors != 0) ++count;
        return result;
    });
}

}  // namespace

PymResult zep_omc_int_pym_get_transcoded_md(const pym_handle& writer,
                                            const pym_transcode_desc& description,
                                            std::span<const InputSet> inputs,
                                            std::span<pym_md_set*>& outputs, pym_md_mem& memory)
{
    if (!instance_of(writer)) return PymResult::bad_argument;
    pym_arena arena;
    // Must precede the look at inputs[0].set below, which relies on the sets being non-null.
    PymResult result = check(description, inputs);
    if (!failed(result)) result = open_arena(memory, arena);
    if (failed(result)) return result;

    // A lone container without payloads is passed on, because it still carries protection.
    const bool pass_empty_set = inputs.size() == 1 && inputs[0].set->payload_count == 0;
    // The walk finds no survivors in an empty set and would not count it, so its slot is added
    // beforehand.
    uint64_t count = pass_empty_set ? 1 : 0;
    result = count_output_sets(writer, description, inputs, count);
    if (failed(result)) return result;
    auto** slots = arena_take<pym_md_set*>(arena, count, memory.spare_sets);
    if (!slots) return PymResult::no_room;

    OutputBuilder builder(arena, memory, slots);
    if (pass_empty_set && !builder.add_set(inputs[0].set->config, 0)) return PymResult::no_room;
    // Starts empty again over the same work area; kinds left from the counting pass would make
    // first payloads look like duplicates.
    KeptKinds kinds(writer);
    result = walk(description, inputs, [&](const pym_md_set& set, const Overlap& overlap) {
        return builder.add_survivors(set, overlap, kinds);
    });
    if (failed(result)) return result;
    // Assigned only after every set has been built, so a failure above leaves the caller's span as
    // it was.
    outputs = builder.sets();
    memory.used = zep_omc_int_pym_mem_size(arena);
    return PymResult::ok;
}

}  // namespace omc
