#include "decoder/objects/joc/sequence.h"

namespace omc {
namespace {

// The counter wraps to 1, because 0 marks a splice.
constexpr uint32_t kSpliceCounter = 0;
constexpr uint32_t kLastCounter = 1023;

constexpr jocdec_seq_state kRestart{.state = SequenceState::restart};

uint32_t next(uint32_t counter)
{
    return counter == kLastCounter ? 1 : counter + 1;
}

// How many frames lie between the expected counter and the one that came, on the cycle 1 to 1023.
uint32_t frames_skipped(uint32_t expected, uint32_t counter)
{
    return (counter + kLastCounter - expected) % kLastCounter;
}

// Frames lost before they reached the decoder leave a gap in the counter. A gap that concealment
// would have bridged, together with the frames already missed, is taken for such a loss; a longer
// one, or any gap once the objects are muted, is a splice.
bool explains_gap(const jocdec_seq_state& sequence, uint32_t counter, uint32_t concealment_limit)
{
    const bool conceals =
        sequence.state == SequenceState::locked || sequence.state == SequenceState::concealing;
    const uint32_t lost = frames_skipped(next(sequence.counter), counter);
    return conceals && sequence.misses + lost <= concealment_limit;
}

jocdec_seq_state after_good_frame(const jocdec_seq_state& sequence, FrameEvent event,
                                  uint32_t counter, uint32_t concealment_limit)
{
    if (counter == kSpliceCounter && sequence.state != SequenceState::idle) return kRestart;
    if (sequence.state > SequenceState::restart) return sequence;
    const bool takes_any_counter =
        sequence.state == SequenceState::idle || sequence.state == SequenceState::restart;
    const bool in_sequence = takes_any_counter || counter == next(sequence.counter) ||
                             explains_gap(sequence, counter, concealment_limit);
    if (!in_sequence || event == FrameEvent::downmix_changed) return kRestart;
    return {.counter = counter, .state = SequenceState::locked};
}

jocdec_seq_state after_missed_frame(const jocdec_seq_state& sequence, FrameEvent event,
                                    uint32_t concealment_limit)
{
    if (sequence.state == SequenceState::idle) return sequence;
    if (event == FrameEvent::no_data) {
        return {sequence.counter, sequence.misses, SequenceState::muted};
    }
    if (sequence.state > SequenceState::restart) return sequence;
    const bool gives_up =
        sequence.state == SequenceState::muted ||
        (sequence.state == SequenceState::concealing && sequence.misses >= concealment_limit);
    return {next(sequence.counter), sequence.misses + 1,
            gives_up ? SequenceState::muted : SequenceState::concealing};
}

}  // namespace

void zep_omc_int_jocdec_update_sequence(jocdec_seq_state& sequence, FrameEvent event,
                                        uint32_t counter, uint32_t concealment_limit)
{
    sequence = is_good(event) ? after_good_frame(sequence, event, counter, concealment_limit)
                              : after_missed_frame(sequence, event, concealment_limit);
}

}  // namespace omc
