/*
 * Feeds lists of frames to the sequence tracker and compares the state after each one, written as
 * a string with one letter per frame. A list entry is a frame counter or one of the special values
 * below, which the loop turns into an event and a counter.
 */
#include "decoder/objects/joc/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace omc {
namespace {

// In place of a frame's counter.
constexpr int kLost = -1;
// Special values still pass through the counter mask, so this one arrives as 1022 and kLost as
// 1023.
constexpr int kNoData = -2;
// Added to one.
constexpr int kOtherDownmix = 1 << 10;

TEST(JocSequence, FollowsTheCounter)
{
    // The states by their initials: idle, locked, concealing, muted, restart.
    const struct {
        std::vector<int> frames;
        std::string states;
        // Bounds both the frames concealed in a row and the jump that keeps the lock. With 5, a
        // step from 5 to 11 stays locked and one to 12 restarts. With 0, a single lost frame is
        // still concealed before muting.
        uint32_t limit = 5;
    } cases[] = {
        {{kLost, kNoData, 0, 1, 2, 0, 1, 2}, "iilllrll"},
        {{1022, 1023, 1, 2}, "llll"},
        {{1022, kLost, kLost, 2}, "lccl"},
        {{5, 6, 8, 20, 21}, "lllrl"},
        // A gap that concealment bridges, the frames missed before it included, is no splice.
        {{1022, 1023, 2, 3}, "llll"},
        {{5, 11, 12}, "lll"},
        {{5, 12, 13}, "lrl"},
        {{5, 10, 17}, "llr"},
        {{1, kLost, kLost, 7}, "lccl"},
        {{1, kLost, kLost, 8}, "lccr"},
        {{1, kLost, 4}, "lcl", 2},
        {{1, kLost, 5}, "lcr", 2},
        {{1, 3}, "lr", 0},
        {{5, kLost, 6, 7}, "lcrl"},
        {{5, 6 + kOtherDownmix, 7}, "lrl"},
        {{5 + kOtherDownmix, kLost, 9}, "rcr"},
        {{1, kLost, kLost, kLost, kLost, kLost, kLost, kLost, 9}, "lcccccmml"},
        {{1, kLost, kLost, 4, kLost, kLost, kLost}, "lcclccm", 2},
        {{1, kLost, kLost, kLost}, "lcmm", 0},
        {{1, kNoData, kNoData, 2}, "lmml"},
        {{1, kNoData, 3, 4}, "lmrl"},
    };
    for (const auto& row : cases) {
        jocdec_seq_state sequence;
        std::string states;
        for (const int frame : row.frames) {
            const FrameEvent event = frame == kLost           ? FrameEvent::cut_short
                                     : frame == kNoData       ? FrameEvent::no_data
                                     : frame >= kOtherDownmix ? FrameEvent::downmix_changed
                                                              : FrameEvent::parsed;
            zep_omc_int_jocdec_update_sequence(sequence, event, frame & 1023, row.limit);
            // The letters stand in the numeric order of the states, so a reordered enumeration
            // needs a reordered string.
            states += "ilcmr"[static_cast<int>(sequence.state)];
        }
        EXPECT_EQ(states, row.states);
    }
}

}  // namespace
}  // namespace omc
