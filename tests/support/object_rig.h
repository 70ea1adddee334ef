// The object decoder on its own, with the memory and the housekeeping that its caller gives it.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include "decoder/objects/object_decoder.h"
#include "tests/support/guarded_memory.h"
#include "tests/support/signals.h"

namespace test {

// qmf and rendered both open the decoder in its QMF mode; rendered also asks for its renderer.
enum class ObjectPath { pcm, qmf, rendered };

struct ObjectInput {
    std::optional<Bytes> joc{};
    std::optional<Bytes> oamd{};
    // Without a value the payload is marked as having no sample offset, which is not the same as
    // an offset of 0.
    std::optional<uint64_t> oamd_offset{};
    std::optional<omc::ObjectStatus> status{};  // if not what the presence of `joc` says
    uint32_t blocks = 6;
    uint32_t bed_channels = 6;
};

struct ObjectReport {
    omc::ObjectStatus status{};
    omc::ObjectOutput kind{};
    int32_t oamd_result = -1;
};

// Opens the decoder once, then plays its caller for each frame: loads the bed, wraps the payloads,
// and afterwards carries the channel count and the bed over to the next frame.
class ObjectRig {
public:
    // The three blocks start 1, 3 and 5 bytes off a multiple of 32, so the decoder has to align
    // what it takes. sizes_ must be declared before them.
    explicit ObjectRig(ObjectPath path)
        : sizes_(path),
          static_(sizes_.state, 0xFF, 1),
          scratch_(sizes_.scratch, 0xFF, 3),
          output_(path == ObjectPath::pcm ? sizes_.pcm : sizes_.qmf, 0xFF, 5)
    {
        ctx.object_mode = sizes_.mode;
        void* cursor = static_.data();
        // The cursor comes back moved past what was taken, so a position beyond the block means
        // that the queried size was too small.
        if (omc::zep_omc_int_jocd_open(ctx, sizes_.renders, omc::kObjectRenderMask, cursor,
                                       scratch_.data()) != omc::kJocdOk ||
            cursor > static_.data<char>() + static_.size()) {
            throw std::logic_error("the object decoder does not open within its memory");
        }
        zep::Carver output(output_.data());
        // Only the output that belongs to the mode is laid out, as output_ has the size of that
        // one alone.
        if (path == ObjectPath::pcm) {
            state().pcm_output.data[0] = output.reserve<float>(channel_count() * kFrameLength);
        } else {
            state().qmf_output = omc::lay_out_qmf_output(output, channel_count());
        }
    }

    omc::jocd_state& state() const { return *ctx.state; }
    uint32_t channel_count() const { return state().pcm_output.channel_count; }
    // Called between frames, this turns any reliance on old scratch contents into NaN.
    void spoil_scratch() { scratch_.fill(0xFF); }

    // Takes the bed from sample `position` of `source` on. Missing channels and samples are silent.
    ObjectReport process(const Channels& source, size_t position, ObjectInput input)
    {
        load_bed(source, position, input.blocks * 256);
        // The payloads point into the bytes held by input, which was taken by value and so lives
        // until the call is over.
        omc::pym_payload joc = payload_of(input.joc);
        omc::pym_payload oamd = payload_of(input.oamd);
        oamd.smploffste = input.oamd_offset.has_value();
        oamd.smploffst = input.oamd_offset.value_or(0);
        const auto status = input.joc ? omc::ObjectStatus::ok : omc::ObjectStatus::no_payload;

        ObjectReport report;
        tqs_buffer bed = state().bed;
        report.status = omc::zep_omc_int_jocd_process_one_frame(
            ctx, input.joc ? &joc : nullptr, input.oamd ? &oamd : nullptr, bed, &pcm_out,
            report.kind, input.blocks, input.status.value_or(status), input.bed_channels,
            report.oamd_result);
        state().previous_channel_count = state().channel_count;
        // After a full frame of 6 * 256 = 1536 samples this bed becomes the history, and the next
        // one is loaded into the old history's memory. Shorter frames leave the history as it is.
        // From the first swap on, bed_ need not point into bed_memory_.
        if (input.blocks == 6) std::swap(bed_, ctx.bed_history);
        return report;
    }

    omc::jocd_ctx ctx;
    std::array<void*, omc::kMaxObjectChannels> pcm_channels{};
    // Refers to the array above, so the rig must not be copied or moved.
    tqs_buffer pcm_out{0, 0, TQS_DATA_FLOAT, pcm_channels.data()};

private:
    static constexpr size_t kFrameLength = omc::kJocFrameSamples;

    struct Sizes {
        explicit Sizes(ObjectPath path)
            : mode(path == ObjectPath::pcm ? omc::kObjectModePcm : omc::kObjectModeQmf),
              renders(path == ObjectPath::rendered)
        {
            omc::zep_omc_int_jocd_query_mem(mode, renders, omc::kObjectRenderMask, state, pcm, qmf,
                                            scratch);
        }
        uint32_t mode;
        bool renders;
        size_t state = 0, pcm = 0, qmf = 0, scratch = 0;
    };

    static omc::pym_payload payload_of(std::optional<Bytes>& bytes)
    {
        if (!bytes) return {};
        return {.size = bytes->size(), .bytes = bytes->data()};
    }

    void load_bed(const Channels& source, size_t position, size_t length)
    {
        // Clearing first keeps the previous contents out of missing channels and short ends.
        std::fill_n(bed_, bed_memory_.size(), 0.0f);
        for (size_t channel = 0; channel < omc::kMaxBedChannels; ++channel) {
            float* samples = bed_ + channel * kFrameLength;
            state().bed.data[channel] = samples;
            if (channel >= source.size() || position >= source[channel].size()) continue;
            // With 2000 samples in the source, position 1536 and length 1536, 464 samples are
            // copied and the other 1072 stay zero.
            std::copy_n(&source[channel][position],
                        std::min(length, source[channel].size() - position), samples);
        }
    }

    Sizes sizes_;
    GuardedMemory static_;
    GuardedMemory scratch_;
    GuardedMemory output_;
    Signal bed_memory_ = Signal(omc::kMaxBedChannels * kFrameLength);
    float* bed_ = bed_memory_.data();
};

// A 5.1 bed from coded order into the object decoder's.
inline Channels in_bed_order(const Channels& coded)
{
    // Coded channels 0 to 5 land at places 0, 2, 1, 4, 5 and 3. All six must be there.
    return {coded[0], coded[2], coded[1], coded[5], coded[3], coded[4]};
}

}  // namespace test
