/*
 * Keeps the state of a loudness metadata codec in memory that the caller provides, and reads and
 * writes its payloads. Writing takes the caller's new values into the state, counts down an
 * interval for each, and lets at most one value out per frame, or the program boundary instead.
 * Reading passes the stored boundary to the unpacker along with the payload. One of the open calls
 * must come before any call that uses the state, since those check the pointer only for null.
 */
#include "decoder/metadata/loudness/codec.h"

#include <algorithm>
#include <bit>
#include <new>
#include <utility>

#include "decoder/metadata/container/arena.h"

namespace omc {
namespace {

constexpr DilVersion kVersion{1, 1, 3};
constexpr uint64_t kPayloadBufferSize = 12;
constexpr uint8_t kProcAllowed = 1;

// Ties one field of dil_md to its sending interval. `absent` marks a frame in which the caller
// gives no value, `unknown` a state in which nothing waits to be sent. The table's entries and
// dil_state::repeated match by index.
struct Repetition {
    int32_t dil_md::*value;
    int32_t interval;  // samples
    int32_t absent = kLoudnessAbsent;
    int32_t unknown = kLoudnessUnknown;
    bool keeps_maximum = false;
};

// When several are due, the first goes.
constexpr std::array<Repetition, 6> kRepetitions{{
    {&dil_md::integrated_loudness_2, 48000},
    {&dil_md::integrated_loudness_1, 48000},
    {&dil_md::downmix_offset, 48000},
    {.value = &dil_md::option_code,
     .interval = 24000,
     .absent = kOptionAbsent,
     .unknown = kOptionUnknown},
    {.value = &dil_md::true_peak, .interval = 24000, .keeps_maximum = true},
    {&dil_md::short_term_loudness, 4800},
}};

// The lead is worked out from the address on each call, so the caller must keep passing the
// pointer it opened, and must not move the memory to a place with another alignment.
void* state_address(void* memory)
{
    return static_cast<uint8_t*>(memory) + alignment_lead(memory);
}

// Runs an operation on the state in `memory`.
template <class Operation>
DilResult with_state(void* memory, Operation operation)
{
    if (!memory) return DilResult::null_argument;
    return operation(*static_cast<dil_state*>(state_address(memory)));
}

template <class T>
DilResult get(void* memory, T dil_state::*field, T& value)
{
    return with_state(memory, [&](const dil_state& state) {
        value = state.*field;
        return DilResult::ok;
    });
}

// A negative id is refused with the caller's chosen error, and the stored one stays.
DilResult set_id(void* memory, int16_t dil_state::*field, int16_t id, DilResult if_negative)
{
    return with_state(memory, [&](dil_state& state) {
        if (id < 0) return if_negative;
        state.*field = id;
        return DilResult::ok;
    });
}

// A full interval with nothing waiting.
RepeatedValue restarted(const Repetition& repetition)
{
    return {repetition.interval, repetition.unknown};
}

DilResult open_with(void* memory, const dil_state& settings)
{
    if (!memory) return DilResult::null_argument;
    // `settings` is copied into the caller's memory, overwriting any earlier state without
    // destroying it. The countdowns are then set from the table, so whatever `settings` holds in
    // `repeated` is replaced.
    auto* state = new (state_address(memory)) dil_state(settings);
    std::transform(kRepetitions.begin(), kRepetitions.end(), state->repeated.begin(), restarted);
    return DilResult::ok;
}

// Expects a frame length that is not negative, as the cast to an unsigned duration would otherwise
// give a huge number; the write call checks this beforehand.
pym_payload describe_payload(const dil_state& state, int32_t frame_length, uint64_t sample_offset)
{
    pym_payload payload{.id = kPayloadIdLoudness,
                        .flags = kPayloadCreateDuplicate | kPayloadFrameAligned,
                        .proc_allowed = kProcAllowed,
                        .duratione = true,
                        .duration = static_cast<uint64_t>(frame_length)};
    // An offset beyond the frame is left out rather than refused: for a frame of 1536 samples,
    // 1536 is still sent and 2000 is not.
    payload.smploffste = sample_offset <= payload.duration;
    if (payload.smploffste) payload.smploffst = sample_offset;
    payload.codecdatae = state.codec_specific_id != dil_state::kNoId;
    if (payload.codecdatae) payload.codecdata = static_cast<uint8_t>(state.codec_specific_id);
    payload.groupide = state.group_id != dil_state::kNoId;
    if (payload.groupide) payload.groupid = static_cast<uint64_t>(state.group_id);
    return payload;
}

// Returns whether this frame announces the boundary, as it does at distances of a power of two.
bool advance_boundary(ProgramBoundary& boundary)
{
    if (!boundary.has_count()) return false;
    --boundary.count;
    // The count is lowered before the test, so a stored 5 becomes 4 and is announced, while 4
    // becomes 3 and is not. A count that reaches 0 is not announced either, as 0 has no bit set.
    // The sign is dropped, so negative counts follow the same pattern.
    return std::has_single_bit(static_cast<unsigned>(std::abs(boundary.count)));
}

// Takes the new values out of `values`. An interval runs only while there is something to send.
void remember(dil_state& state, dil_md& values, int32_t frame_length)
{
    for (size_t i = 0; i < kRepetitions.size(); ++i) {
        const Repetition& repetition = kRepetitions[i];
        RepeatedValue& repeated = state.repeated[i];
        // Clearing the field holds the value back: it is packed only if release_one_due puts it
        // there again.
        const int32_t value = std::exchange(values.*repetition.value, repetition.absent);
        if (value != repetition.absent) {
            // A maximum covers the time since the value was last released: after 40, a later 35
            // leaves 40 waiting. For the other values the newest replaces the one that waits.
            repeated.latest = repetition.keeps_maximum ? std::max(repeated.latest, value) : value;
        }
        // The frame that brings the first value already counts. With an interval of 4800 and
        // frames of 1536 the countdown goes 3264, 1728, 192, 0, so the value is due in the fourth
        // frame. Stopping at 0 keeps an overdue value due until its turn comes.
        repeated.samples_until_due = repeated.latest == repetition.unknown
                                         ? repetition.interval
                                         : std::max(repeated.samples_until_due - frame_length, 0);
    }
}

void release_one_due(dil_state& state, dil_md& values)
{
    for (size_t i = 0; i < kRepetitions.size(); ++i) {
        // An entry with nothing waiting has its full interval left and is passed over here. If the
        // first two entries fall due together, the first goes now and the second stays at 0 for a
        // later frame.
        if (state.repeated[i].samples_until_due > 0) continue;
        values.*kRepetitions[i].value = state.repeated[i].latest;
        // The sent value is forgotten, so it is not sent again unless the caller supplies it anew.
        state.repeated[i] = restarted(kRepetitions[i]);
        return;
    }
}

}  // namespace

DilResult zep_omc_int_dil_query_mem_size(uint64_t* memory_size, uint64_t* payload_buffer_size,
                                         DilVersion* version)
{
    // The payload buffer size is optional, the other two results are not. The memory size includes
    // slack because the state may start some bytes into the caller's memory.
    if (!memory_size || !version) return DilResult::null_argument;
    *memory_size = sizeof(dil_state) + zep::kRecordSlack;
    if (payload_buffer_size) *payload_buffer_size = kPayloadBufferSize;
    *version = kVersion;
    return DilResult::ok;
}

DilResult zep_omc_int_dil_open(void* memory)
{
    return open_with(memory, {});
}

DilResult zep_omc_int_dil_transcode_open(void* memory, uint32_t first, uint32_t second)
{
    return open_with(memory, {.transcode_parameters = {first, second}});
}

DilResult zep_omc_int_dil_reset(void* memory)
{
    return with_state(memory, [&](const dil_state& state) {
        // Only the boundary survives; the ids, the transcode parameters and the waiting values go
        // back to their defaults. The new settings are complete before open_with overwrites the
        // state from which the boundary is read.
        return open_with(memory, {.boundary = state.boundary});
    });
}

// Changes nothing, as the memory belongs to the caller, who may release it or open it again.
DilResult zep_omc_int_dil_close(void* memory)
{
    return memory ? DilResult::ok : DilResult::null_argument;
}

DilResult zep_omc_int_dil_read(void* memory, const pym_payload& payload, dil_md& values)
{
    return with_state(memory, [&](dil_state& state) {
        if (payload.id != kPayloadIdLoudness) return DilResult::not_loudness;
        return zep_omc_int_dil_unpack(payload, values, state.boundary);
    });
}

DilResult zep_omc_int_dil_write(void* memory, dil_md& values, int32_t frame_length,
                                pym_payload& payload, uint64_t sample_offset,
                                std::span<uint8_t> buffer)
{
    return with_state(memory, [&](dil_state& state) {
        // The checks stand before the boundary count and the countdowns move, so a refused frame
        // takes no time off them.
        if (buffer.size() < kMaxLoudnessPayloadBytes) return DilResult::buffer_too_small;
        if (const auto result = zep_omc_int_dil_verify(values); result != DilResult::ok)
            return result;
        if (frame_length < 0) return DilResult::outside_field;

        payload = describe_payload(state, frame_length, sample_offset);
        // The payload points into the caller's buffer, which must outlive its use.
        payload.bytes = buffer.data();
        const bool announces_boundary = advance_boundary(state.boundary);
        // Runs even when a boundary is announced, so that new values are not lost and the
        // intervals keep pace with the audio. Afterwards `values` holds just what was chosen for
        // this frame.
        remember(state, values, frame_length);
        // A boundary takes the place of a due value, which then waits for a frame without one.
        if (!announces_boundary) release_one_due(state, values);
        return zep_omc_int_dil_pack(values, payload, kMaxLoudnessPayloadBytes,
                                    announces_boundary ? &state.boundary : nullptr);
    });
}

DilResult zep_omc_int_dil_get_group_id(void* memory, int16_t& id)
{
    return get(memory, &dil_state::group_id, id);
}

DilResult zep_omc_int_dil_set_group_id(void* memory, int16_t id)
{
    return set_id(memory, &dil_state::group_id, id, DilResult::negative_group_id);
}

DilResult zep_omc_int_dil_get_codec_specific_id(void* memory, int16_t& id)
{
    return get(memory, &dil_state::codec_specific_id, id);
}

DilResult zep_omc_int_dil_set_codec_specific_id(void* memory, int16_t id)
{
    return set_id(memory, &dil_state::codec_specific_id, id, DilResult::negative_codec_specific_id);
}

DilResult zep_omc_int_dil_get_pgm_bnd(void* memory, ProgramBoundary& boundary)
{
    return get(memory, &dil_state::boundary, boundary);
}

DilResult zep_omc_int_dil_set_pgm_bnd_frm_cnt(void* memory, int16_t count)
{
    return with_state(memory, [&](dil_state& state) {
        // A temporary boundary applies the range rule to the new count alone, so a bad count
        // leaves the stored one as it was, and the offset plays no part.
        if (!ProgramBoundary{.count = count}.has_count()) return DilResult::bad_boundary_count;
        state.boundary.count = count;
        return DilResult::ok;
    });
}

DilResult zep_omc_int_dil_set_pgm_bnd_frm_ofst(void* memory, uint16_t offset)
{
    return with_state(memory, [&](dil_state& state) {
        if (!ProgramBoundary{.offset = offset}.has_offset()) return DilResult::bad_boundary_offset;
        state.boundary.offset = offset;
        return DilResult::ok;
    });
}

DilResult zep_omc_int_dil_verify_pgm_bnd(void* memory)
{
    return with_state(memory, [](const dil_state& state) {
        // The count is tested first, so when both are bad the error names the count.
        if (!state.boundary.has_count()) return DilResult::bad_boundary_count;
        return state.boundary.has_offset() ? DilResult::ok : DilResult::bad_boundary_offset;
    });
}

DilResult zep_omc_int_dil_clear_pgm_bnd(void* memory)
{
    return with_state(memory, [](dil_state& state) {
        // The offset stays stored and would pair with a count set later.
        state.boundary.count = ProgramBoundary::kNoCount;
        return DilResult::ok;
    });
}

}  // namespace omc
