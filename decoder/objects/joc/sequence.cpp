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

jocdec_seq_state after_good_frame(const jocdec_seq_state& sequence, FrameEvent event,
                                  uint32_t counter)
{
    if (counter == kSpliceCounter && sequence.state != SequenceState::idle) return kRestart;
    if (sequence.state > SequenceState::restart) return sequence;
    const bool takes_any_counter =
        sequence.state == SequenceState::idle || sequence.state == SequenceState::restart;
    const bool in_sequence = takes_any_counter || counter == next(sequence.counter);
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
    sequence = is_good(event) ? after_good_frame(sequence, event, counter)
                              : after_missed_frame(sequence, event, concealment_limit);
}

}  // namespace omc
